#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Base64.h"
#include "game/flow/IntArrayCodec.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/SavedState.h"
#include "game/ui/Setting.h"
#include "game/ui/StickUpgrade.h"

namespace longbar {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, Rfc4648VectorsRoundTrip) {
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
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, Bytes(plain)) << encoded;
    }
    // The high half of the alphabet and bytes above 0x7F.
    const std::vector<uint8_t> high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64Encode(high), "+/+/");
}

TEST(Base64Test, RejectsTextThatIsNotCanonical) {
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9", "Zm 9v"}) {
        EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
}

class IntArrayCodecTest : public ::testing::Test {
  protected:
    IntArrayCodecTest() { engine_.GetTrace().Capture(true); }
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine_.GetTrace().Events("log")) {
            if (e["level"] == "error") out.push_back(e["text"]);
        }
        return out;
    }
    eng::Engine engine_{eng::EngineConfig{.seed = 1, .logToStderr = false}};
};

TEST_F(IntArrayCodecTest, EncodesTagAndLittleEndianElements) {
    EXPECT_EQ(IntArrayCodec::Encode({0}), Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(IntArrayCodec::Encode({0, 3}),
              Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(IntArrayCodec::Encode({}), Base64Encode(std::vector<uint8_t>{1}));
    EXPECT_EQ(IntArrayCodec::Encode({-2, 0x01020304}),
              Base64Encode(std::vector<uint8_t>{1, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    const std::vector<int> values = {0, 3, -1, 2147483647, -2147483647 - 1};
    EXPECT_EQ(IntArrayCodec::Decode("PCubes", IntArrayCodec::Encode(values)), values);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(IntArrayCodecTest, DecodesTheSavedExamples) {
    EXPECT_EQ(IntArrayCodec::Decode("PCubes", Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0})),
              std::vector<int>{0});
    // A single tag byte is an empty array, not an error.
    EXPECT_TRUE(IntArrayCodec::Decode("PCubes", Base64Encode(std::vector<uint8_t>{1})).empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(IntArrayCodecTest, RejectedTextsLogTheirErrorAndReadEmpty) {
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
        engine_.GetTrace().ClearCaptured();
        EXPECT_TRUE(IntArrayCodec::Decode("PCubes", Base64Encode(bytes)).empty()) << bytes.size();
        EXPECT_EQ(Errors(), std::vector<std::string>{error}) << bytes.size();
    }
    engine_.GetTrace().ClearCaptured();
    EXPECT_TRUE(IntArrayCodec::Decode("PCubes", "not base64!").empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{corrupt});
}

}  // namespace
}  // namespace longbar

namespace longbar {
namespace {

class SavedStateTest : public ::testing::Test {
  protected:
    SavedStateTest() { eng::Prefs::Bind(&store_); }
    ~SavedStateTest() override { eng::Prefs::Bind(nullptr); }
    eng::Engine engine_{eng::EngineConfig{.seed = 1, .logToStderr = false}};
    eng::PrefsStore store_;
};

TEST_F(SavedStateTest, AFreshInstallReadsTheAbsentValueOfEveryKey) {
    for (const PrefKey& key : kPrefKeys) {
        switch (key.kind) {
            case SavedKind::Int:
                EXPECT_EQ(eng::Prefs::GetInt(key.key, static_cast<int>(key.absent)),
                          static_cast<int>(key.absent))
                    << key.key;
                break;
            case SavedKind::Float:
                EXPECT_EQ(eng::Prefs::GetFloat(key.key, key.absent), key.absent) << key.key;
                break;
            case SavedKind::Bool:
                EXPECT_EQ(SavedState::GetBool(key.key, key.absent == 1), key.absent == 1)
                    << key.key;
                break;
            case SavedKind::IntArray:
                EXPECT_EQ(SavedState::GetIntArray(key.key, 0, 1), std::vector<int>{0}) << key.key;
                EXPECT_TRUE(SavedState::GetIntArray(key.key).empty()) << key.key;
                break;
            case SavedKind::String:
                break;
        }
        EXPECT_FALSE(eng::Prefs::HasKey(key.key)) << key.key;
    }
    EXPECT_TRUE(Setting::ReadVibrating());
    EXPECT_FLOAT_EQ(StickUpgrade::GetStickSize(), 1.0f);
}

TEST_F(SavedStateTest, BooleansAreTrueOnlyForExactlyOne) {
    const std::vector<std::pair<int, bool>> cases = {
        {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, expected] : cases) {
        eng::Prefs::SetInt("isRateDone", stored);
        EXPECT_EQ(SavedState::GetBool("isRateDone", true), expected) << stored;
        eng::Prefs::SetInt("Vibrate", stored);
        EXPECT_EQ(Setting::ReadVibrating(), expected) << stored;
    }
    SavedState::SetBool("isRateDone", true);
    EXPECT_EQ(eng::Prefs::GetInt("isRateDone", 0), 1);
}

TEST_F(SavedStateTest, IntArraysRoundTripThroughTheStoreAndAPresentKeyIgnoresDefaults) {
    SavedState::SetIntArray("PCubes", {0, 3});
    EXPECT_EQ(SavedState::GetIntArray("PCubes", 0, 1), (std::vector<int>{0, 3}));
    SavedState::SetIntArray("PCubes", {});
    EXPECT_TRUE(SavedState::GetIntArray("PCubes", 0, 1).empty());
    eng::Prefs::SetString("PCubes", "");
    EXPECT_TRUE(SavedState::GetIntArray("PCubes", 0, 1).empty());
}

}  // namespace
}  // namespace longbar
