// The ad-outcome script and the ads configuration: what they accept, and
// faults named by their field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/SceneContext.h"
#include "platform/AdOutcomeScript.h"
#include "platform/AdsConfig.h"

namespace longbar {
namespace {

// The JSON sets every field to something recognisable, so a key that is read into the wrong member
// shows up. Some keys and members differ in name: "earned" is a count that lands in earnedEvents,
// and "thread": "other" becomes the flag otherThread.
TEST(AdOutcomeScript, ReadsEveryFieldOfARequest) {
    AdOutcomeScript s;
    std::string error;
    ASSERT_TRUE(AdOutcomeScript::Parse(R"({
        "fillRate": 0.25, "placementsReady": false,
        "banner": [{"fill": false, "message": "Timeout", "latency": 4}],
        "rewarded": [{"show": "closed", "watch": 1.5, "earned": 2, "earnedAfterClose": true,
                      "thread": "other", "extra": [{"event": "earned", "after": 3}]}]})",
                                       s, error))
        << error;
    ASSERT_EQ(s.banner.size(), 1u);
    EXPECT_FALSE(s.banner[0].fill);
    EXPECT_EQ(s.banner[0].message, "Timeout");
    EXPECT_EQ(s.banner[0].latency, 4.0);
    ASSERT_EQ(s.rewarded.size(), 1u);
    const AdOutcome& r = s.rewarded[0];
    EXPECT_EQ(r.show, AdShowOutcome::Closed);
    EXPECT_EQ(r.watch, 1.5);
    EXPECT_EQ(r.earnedEvents, 2);
    EXPECT_TRUE(r.earnedAfterClose);
    EXPECT_TRUE(r.otherThread);
    ASSERT_EQ(r.extra.size(), 1u);
    EXPECT_EQ(r.extra[0].event, AdEventKind::EarnedReward);
    EXPECT_EQ(r.extra[0].after, 3.0);
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.placementsReady, false);
    // A format the script doesn't name ends up with an empty list and is no error.
    EXPECT_TRUE(s.interstitial.empty());
}

// Each text holds one fault, and the error must contain the quoted fragment, so the wording around
// it can change freely. Entries are counted from zero: in the "show" case the empty first entry is
// accepted and the fault is reported at rewarded[1].
TEST(AdOutcomeScript, RefusesFaultsNamingWhere) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {R"({"popups": []})", "\"popups\""},
        {R"({"banner": {"fill": false}})", "\"banner\" must be a list"},
        {R"({"rewarded": [{}, {"show": "maybe"}]})", "rewarded[1]: \"show\""},
        {R"({"interstitial": [{"fil": true}]})", "interstitial[0]: unknown field \"fil\""},
        {R"({"rewarded": [{"latency": -1}]})", "\"latency\""},
        {R"({"rewarded": [{"earned": 1.5}]})", "\"earned\""},
        {R"({"rewarded": [{"thread": "gui"}]})", "\"thread\""},
        {R"({"rewarded": [{"extra": [{"event": "exploded"}]}]})", "\"extra\""},
        {R"({"fillRate": 2})", "\"fillRate\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdOutcomeScript s;
        std::string error;
        EXPECT_FALSE(AdOutcomeScript::Parse(c.text, s, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// This reads the game's real configuration, so editing its device list means updating both counts.
// Eighteen entries with seventeen distinct values mean that one identifier appears twice and that
// loading keeps the repeat.
TEST(AdsConfig, TheGameHasEighteenTestDevicesOfSeventeenIdentifiers) {
    AdsConfig config;
    std::string error;
    ASSERT_TRUE(AdsConfig::Load(eng::SceneContext::DefaultAssetsRoot(), config, error)) << error;
    EXPECT_EQ(config.testDevices.size(), 18u);
    EXPECT_EQ(std::set<std::string>(config.testDevices.begin(), config.testDevices.end()).size(),
              17u);
}

TEST(AdsConfig, RefusesAMissingIdentifierOrAMalformedDevice) {
    // A fragment without its outer braces, so that each case can append its own testDevices and
    // local parts before closing the object.
    const std::string good =
        R"("units": {"banner": "b", "interstitial": "i", "rewarded": "r"},
           "gameId": "1", "placements": {"banner": "b", "interstitial": "v", "rewarded": "r"})";
    struct Case {
        std::string text;
        const char* named;
    };
    // A null name marks the one text that must parse. Its device has 32 hexadecimal digits in
    // mixed case; 16 digits, or a final G, are refused. The list itself is required, yet it may be
    // empty: the last two cases pass [] and must fail on the local settings instead.
    const Case cases[] = {
        {"{" + good + R"(, "testDevices": ["0123456789abcdef0123456789ABCDEF"]})", nullptr},
        {"{" + good + R"(, "testDevices": ["0123456789abcdef"]})", "testDevices"},
        {"{" + good + R"(, "testDevices": ["0123456789abcdef0123456789ABCDEG"]})", "testDevices"},
        {"{" + good + "}", "testDevices"},
        {R"({"gameId": "1", "testDevices": []})", "\"banner\""},
        {"{" + good + R"(, "testDevices": [], "local": {"fillRate": 1.5}})", "fillRate"},
        {"{" + good + R"(, "testDevices": [], "local": {"showOutcome": "sometimes"}})",
         "showOutcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdsConfig config;
        std::string error;
        EXPECT_EQ(AdsConfig::Parse(c.text, config, error), c.named == nullptr) << error;
        // The accepted case has no fragment to look for, and find must not be given a null
        // pointer.
        if (c.named) {
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace longbar
