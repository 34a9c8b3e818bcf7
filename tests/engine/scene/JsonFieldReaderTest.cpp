#include "engine/scene/JsonFieldReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace eng::test {
namespace {

using nlohmann::json;

struct NoRefs final : RefSink {
    void ReadRef(const std::string&, const json&, RefBase&, const RefKind&) override {
        ADD_FAILURE() << "no reference was authored";
    }
    void ReadAsset(const std::string&, const json&, AssetRefBase&) override {
        ADD_FAILURE() << "no asset was authored";
    }
};

// What field "N" of {"N": value} reads as: the number, or the refusal.
std::string ReadInteger(const json& value, bool bounded) {
    NoRefs sink;
    const json fields = {{"N", value}};
    JsonFieldReader reader(fields, sink);
    int n = -99;
    try {
        if (bounded) {
            reader.BoundedField("N", n, 0, 31, "a layer number from 0 to 31");
        } else {
            reader.Field("N", n);
        }
    } catch (const FieldReadError& e) {
        return e.field + ": " + e.message;
    }
    return std::to_string(n);
}

TEST(JsonFieldReader, IntegersTakeWholeNumbersThatFit) {
    const std::pair<json, std::string> cases[] = {
        {7, "7"},
        {-3, "-3"},
        {3.0, "3"},  // editors write whole numbers this way
        {2147483647, "2147483647"},
        {-2147483648, "-2147483648"},
        {2.5, "N: expected an integer, got 2.5"},
        {1e10, "N: expected an integer, got 10000000000.0"},
        {"7", "N: expected an integer, got \"7\""},
        {true, "N: expected an integer, got true"},
        {2147483648, "N: expected a 32-bit integer, got 2147483648"},
        {-2147483649, "N: expected a 32-bit integer, got -2147483649"},
        // Past 64 signed bits: refused, not wrapped round to -1.
        {18446744073709551615u, "N: expected a 32-bit integer, got 18446744073709551615"},
    };
    for (const auto& [value, read] : cases) {
        EXPECT_EQ(ReadInteger(value, false), read) << value.dump();
    }
}

TEST(JsonFieldReader, BoundedIntegersRefuseInTheCallersWords) {
    const std::pair<json, std::string> cases[] = {
        {0, "0"},
        {31, "31"},
        {3.0, "3"},
        {32, "N: expected a layer number from 0 to 31, got 32"},
        {-1, "N: expected a layer number from 0 to 31, got -1"},
        {2.5, "N: expected a layer number from 0 to 31, got 2.5"},
        {"3", "N: expected a layer number from 0 to 31, got \"3\""},
        {18446744073709551615u,
         "N: expected a layer number from 0 to 31, got 18446744073709551615"},
    };
    for (const auto& [value, read] : cases) {
        EXPECT_EQ(ReadInteger(value, true), read) << value.dump();
    }
}

// What field "N" of {"N": value} reads as in a field of type T: "read", or the refusal.
template <class T>
std::string ReadAs(const json& value) {
    NoRefs sink;
    const json fields = {{"N", value}};
    JsonFieldReader reader(fields, sink);
    T read{};
    try {
        reader.Field("N", read);
    } catch (const FieldReadError& e) {
        return e.message;
    }
    return "read";
}

// A float field holds what a float can: past its range a position or a speed
// would be an infinity, and NaN a few frames later. Infinities and NaN come
// only from JSON handed in by code (they dump as null).
TEST(JsonFieldReader, FloatFieldsRefuseWhatAFloatCannotHold) {
    const double largest = std::numeric_limits<float>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<std::string, std::string> cases[] = {
        {ReadAs<float>(largest), "read"},
        {ReadAs<float>(-largest), "read"},
        {ReadAs<float>(1e-50), "read"},  // becomes 0, which is a float
        {ReadAs<float>(1e39), "expected a number within float range, got 1e+39"},
        {ReadAs<float>(-1e39), "expected a number within float range, got -1e+39"},
        {ReadAs<float>(inf), "expected a number within float range, got null"},
        {ReadAs<float>(nan), "expected a number within float range, got null"},
        {ReadAs<double>(1e300), "read"},
        {ReadAs<double>(-inf), "expected a finite number, got null"},
        {ReadAs<double>(nan), "expected a finite number, got null"},
        {ReadAs<Vec2>(json{largest, 0}), "read"},
        {ReadAs<Vec3>(json{0, 1e39, 0}), "expected numbers within float range, got [0,1e+39,0]"},
        {ReadAs<Vec4>(json{0, 0, 0, nan}), "expected numbers within float range, got [0,0,0,null]"},
        {ReadAs<Color>(json{1, 1, 1e39}),
         "expected a colour of numbers within float range, got [1,1,1e+39]"},
        {ReadAs<Color>(json{{"r", 1}, {"a", -1e39}}),
         "expected a colour of numbers within float range, got {\"a\":-1e+39,\"r\":1}"},
        // The kind is checked first, so a wrong kind is still named as such.
        {ReadAs<Vec3>(json{"x", 1e39, 0}), "expected an array of 3 numbers, got [\"x\",1e+39,0]"},
    };
    for (const auto& [read, expected] : cases) EXPECT_EQ(read, expected);
}

// Values in messages are quoted short, in dump()'s form, whatever their size
// or depth, and never cut inside a UTF-8 sequence.
TEST(JsonFieldReader, DescribeQuotesAnyValueShort) {
    json deep = json::array();
    for (int i = 0; i < 100000; ++i) {
        json outer = json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    json wide = json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    std::string accents = "a";
    for (int i = 0; i < 100; ++i) accents += "\u00e9";
    // Described in place: copying the deep value would itself recurse.
    auto describe = [](const json& value) { return JsonFieldReader::Describe(value); };
    const std::pair<std::string, std::string> cases[] = {
        {describe(json{1, 2.5, "x"}), R"([1,2.5,"x"])"},
        {describe(json{{"b", 1}, {"a", json::array()}}), R"({"a":[],"b":1})"},
        {describe(deep), std::string(45, '[') + "..."},
        {describe(wide), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,..."},
        {describe(std::string(1 << 20, 'x')), "\"" + std::string(44, 'x') + "..."},
        {describe(accents), "\"a" + accents.substr(1, 42) + "..."},  // 21 of them, not 21.5
        {describe(json{{std::string(1000, 'k'), 1}}), "{\"" + std::string(43, 'k') + "..."},
    };
    for (const auto& [described, text] : cases) EXPECT_EQ(described, text);
}

}  // namespace
}  // namespace eng::test
