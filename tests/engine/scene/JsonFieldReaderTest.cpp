#include "engine/scene/JsonFieldReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

}  // namespace
}  // namespace eng::test
