/*
 * Checks how saved preferences are turned into stored text and numbers and back, working up in
 * layers. Plain Base64 comes first, then the integer-array format built on it (a tag byte followed
 * by four bytes per element), then typed keys read and written through a preference store. The
 * array tests capture the engine's trace, because a rejected text shows up only as a logged error
 * and an empty result. The key tests bind an in-memory store for the life of each test, so values
 * can also be written or inspected underneath the typed layer.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/flow/Base64.h"
#include "game/flow/IntArrayCodec.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/SavedState.h"
#include "game/ui/Setting.h"
#include "game/ui/StickUpgrade.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, Rfc4648VectorsRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded) << plain;
        const auto decoded = Base64Decode(encoded);
        // A fatal check, since the next line dereferences the result.
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, Bytes(plain)) << encoded;
    }
    // The high half of the alphabet and bytes above 0x7F.
    const std::vector<uint8_t> high = {0xFB, 0xFF, 0xBF};
    // The 24 bits split into 62, 63, 62, 63, the last two symbols of the alphabet.
    EXPECT_EQ(Base64Encode(high), "+/+/");
}

// Covers missing and excess padding, padding in the middle or at the front, and characters outside
// the alphabet.
TEST(Base64, RejectsTextThatIsNotCanonical) {
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9", "Zm 9v"}) {
        EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
}

// The error lines the codec logs.
struct CodecLog {
    // Capture has to be on before the codec runs, or its error lines would not be there to read.
    CodecLog() { engine.GetTrace().Capture(true); }
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine.GetTrace().Events("log")) {
            if (e["level"] == "error") out.push_back(e["text"]);
        }
        return out;
    }
    eng::Engine engine{eng::test::QuietConfig(1)};
};

TEST(IntArrayCodec, EncodesTagAndLittleEndianElements) {
    CodecLog log;
    EXPECT_EQ(IntArrayCodec::Encode({0}), Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(IntArrayCodec::Encode({0, 3}),
              Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(IntArrayCodec::Encode({}), Base64Encode(std::vector<uint8_t>{1}));
    // Negative elements are stored in two's complement: -2 is 0xFFFFFFFE, so its low byte FE comes
    // first.
    EXPECT_EQ(IntArrayCodec::Encode({-2, 0x01020304}),
              Base64Encode(std::vector<uint8_t>{1, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    // The smallest int is written as a subtraction because 2147483648 does not itself fit in a
    // 32-bit int.
    const std::vector<int> values = {0, 3, -1, 2147483647, -2147483647 - 1};
    EXPECT_EQ(IntArrayCodec::Decode("PCubes", IntArrayCodec::Encode(values)), values);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(IntArrayCodec, DecodesTheSavedExamples) {
    CodecLog log;
    EXPECT_EQ(IntArrayCodec::Decode("PCubes", Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0})),
              std::vector<int>{0});
    // A single tag byte is an empty array, not an error.
    EXPECT_TRUE(IntArrayCodec::Decode("PCubes", Base64Encode(std::vector<uint8_t>{1})).empty());
    EXPECT_TRUE(log.Errors().empty());
}

TEST(IntArrayCodec, RejectedTextsLogTheirErrorAndReadEmpty) {
    CodecLog log;
    const std::string corrupt = "Corrupt preference file for PCubes";
    const std::string wrongKind = "PCubes is not a Int32 array";
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {{}, corrupt},                 // decoded length 0 (the empty string)
        {{1, 0}, corrupt},             // 2
        {{1, 0, 0}, corrupt},          // 3
        {{1, 0, 0, 0}, corrupt},       // 4
        {{0, 5, 0, 0, 0}, wrongKind},  // tag 0
        {{2}, wrongKind},              // another kind, no elements
    };
    for (const auto& [bytes, error] : cases) {
        // Without clearing, errors from earlier cases would pile up and the exact one-line
        // comparison below would fail.
        log.engine.GetTrace().ClearCaptured();
        EXPECT_TRUE(IntArrayCodec::Decode("PCubes", Base64Encode(bytes)).empty()) << bytes.size();
        EXPECT_EQ(log.Errors(), std::vector<std::string>{error}) << bytes.size();
    }
    log.engine.GetTrace().ClearCaptured();
    // Text that is not Base64 at all reports the same error as a bad length.
    EXPECT_TRUE(IntArrayCodec::Decode("PCubes", "not base64!").empty());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{corrupt});
}

// A memory store bound for the test.
struct Store {
    // Members are built before this body runs and destroyed after the destructor's body, so the
    // bound pointer refers to a live store throughout.
    Store() { eng::Prefs::Bind(&store); }
    ~Store() { eng::Prefs::Bind(nullptr); }
    eng::Engine engine{eng::test::QuietConfig(1)};
    eng::PrefsStore store;
};

template <class Key>
auto AbsentValue(const Key& key) {
    return key.absent;
}
// Overload resolution prefers this non-template for array keys, which describe their absent value
// as a length and a repeated element. Length 3 and element 0 give {0, 0, 0}; braces instead of
// parentheses would make a two-element list.
std::vector<int> AbsentValue(const IntArrayKey& key) {
    return std::vector<int>(static_cast<size_t>(key.absentLength), key.absentElement);
}

TEST(SavedState, AFreshInstallReadsTheAbsentValueOfEveryKeyAndNoTwoKeysShareAName) {
    Store s;
    std::set<std::string_view> names;
    const auto check = [&](const auto& key) {
        EXPECT_EQ(SavedState::Get(key), AbsentValue(key)) << key.name;
        // Reading an absent key must not write its default into the store.
        EXPECT_FALSE(eng::Prefs::HasKey(key.name)) << key.name;
        EXPECT_TRUE(names.insert(key.name).second) << key.name << " twice";
    };
    // Unpacks the tuple and folds over the comma operator, running the generic lambda once per key
    // whatever its type.
    std::apply([&](const auto&... key) { (check(key), ...); }, prefkeys::kAll);
    // The owners read through the table.
    EXPECT_TRUE(Setting::ReadVibrating());
    EXPECT_FLOAT_EQ(StickUpgrade::GetStickSize(), 1.0f);
}

TEST(SavedState, EachKindRoundTripsUnderItsName) {
    Store s;
    SavedState::Set(prefkeys::kPreLevel, 7);
    SavedState::Set(prefkeys::kCurrentPercent, 0.25f);
    SavedState::Set(prefkeys::kIsRateDone, true);
    SavedState::Set(prefkeys::kPCubes, {0, 3});
    // The fallback -9 differs from the values expected here, so a missing entry cannot pass as a
    // stored one.
    EXPECT_EQ(s.store.GetInt("PreLevel", -9), 7);
    EXPECT_EQ(s.store.GetFloat("CurrentPercent", -9), 0.25f);
    EXPECT_EQ(s.store.GetInt("isRateDone", -9), 1);
    EXPECT_EQ(SavedState::Get(prefkeys::kPreLevel), 7);
    EXPECT_EQ(SavedState::Get(prefkeys::kCurrentPercent), 0.25f);
    EXPECT_TRUE(SavedState::Get(prefkeys::kIsRateDone));
    EXPECT_EQ(SavedState::Get(prefkeys::kPCubes), (std::vector<int>{0, 3}));
    // A key read with an owner's absent value, present and absent.
    EXPECT_EQ(SavedState::Get(prefkeys::kPreLevel, 4), 7);
    EXPECT_EQ(SavedState::Get(prefkeys::kCurrentLevel, 4), 4);
    // Written as another kind, a key reads as absent.
    eng::Prefs::SetFloat(prefkeys::kGemAmount.name, 3.5f);
    // The result is the absent value 0, not 3.5 cut down to 3.
    EXPECT_EQ(SavedState::Get(prefkeys::kGemAmount), 0);
}

// 2 and -1 must read false, although a plain C++ conversion would make them true. The vibration
// setting reads true when absent, so its false results also show that a stored number overrides
// that default.
TEST(SavedState, BooleansAreTrueOnlyForExactlyOne) {
    Store s;
    const std::vector<std::pair<int, bool>> cases = {
        {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, expected] : cases) {
        eng::Prefs::SetInt(prefkeys::kIsRateDone.name, stored);
        EXPECT_EQ(SavedState::Get(prefkeys::kIsRateDone), expected) << stored;
        eng::Prefs::SetInt(prefkeys::kVibrate.name, stored);
        EXPECT_EQ(Setting::ReadVibrating(), expected) << stored;
    }
}

TEST(SavedState, APresentArrayIgnoresTheAbsentValueEvenWhenEmpty) {
    Store s;
    // An empty array is still written as a lone tag byte, so the key counts as present.
    SavedState::Set(prefkeys::kPCubes, {});
    EXPECT_TRUE(SavedState::Get(prefkeys::kPCubes).empty());
    eng::Prefs::SetString(prefkeys::kPCubes.name, "");
    EXPECT_TRUE(SavedState::Get(prefkeys::kPCubes).empty());
}

}  // namespace
}  // namespace longbar
