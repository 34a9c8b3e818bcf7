// Reward exactly once, as a player's run would meet it: the simulator runs a
// small scene whose testbed asks for rewarded ads, over an ad-outcome script
// full of the networks' misbehaviours (duplicate earned events, earned after
// the close, late events from superseded ads, events on a thread of their
// own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace {

std::vector<nlohmann::json> RunSim(const eng::test::TempFolder& dir, const std::string& args) {
    const std::string trace = (dir / "trace.jsonl").string();
    const std::string cmd = std::string(LB_SIM_BINARY) + " --quiet --data-dir " +
                            (dir / "data").string() + " --trace " + trace + " " + args + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> events;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

bool Is(const nlohmann::json& e, const char* kind, const char* field, const nlohmann::json& v) {
    return e["ev"] == kind && e.contains(field) && e[field] == v;
}

TEST(RewardedOnce, EachEarnedAdRewardsOnceWhateverTheNetworkSays) {
    eng::test::TempFolder dir;
    const std::string fixtures = std::string(LB_SOURCE_DIR) + "/tests/fixtures/ads/";
    const auto events = RunSim(dir, "--seconds 90 --scene " + fixtures + "RewardedAds.json --ads " +
                                        fixtures + "misbehaving.json");
    int earnedScreens = 0, completions = 0, earnedEvents = 0, superseded = 0, otherThread = 0;
    int closedEarly = 0, refused = 0;
    for (const nlohmann::json& e : events) {
        earnedScreens += Is(e, "ad_screen", "state", "earned");
        closedEarly += Is(e, "ad_screen", "earned", false);
        refused += Is(e, "ad_screen", "state", "refused");
        earnedEvents += Is(e, "ad_event", "event", "earned");
        superseded += Is(e, "ad_event", "superseded", true);
        otherThread += Is(e, "ad_event", "thread", "other");
        if (Is(e, "ad_testbed", "event", "completion")) {
            ++completions;
            // Never ahead of what the viewer earned.
            EXPECT_LE(completions, earnedScreens) << e.dump();
        }
    }
    // The script's ten requests: six earned, two closed early, one refused,
    // one failed load; the configured ads after them are all earned.
    EXPECT_GE(earnedScreens, 6);
    EXPECT_EQ(completions, earnedScreens);
    EXPECT_EQ(closedEarly, 2);
    EXPECT_EQ(refused, 1);
    // The script did misbehave as meant.
    EXPECT_GE(earnedEvents, earnedScreens + 5);
    EXPECT_GE(superseded, 3);
    EXPECT_GT(otherThread, 0);
}

// The input script presses the ad screen's close control, as a player would:
// the first ad is closed before its countdown ends, the second after it.
TEST(RewardedOnce, AScriptedCloseEndsTheAdWithTheRewardOnlyAfterTheCountdown) {
    eng::test::TempFolder dir;
    const std::string fixtures = std::string(LB_SOURCE_DIR) + "/tests/fixtures/ads/";
    const auto events =
        RunSim(dir, "--frames 1200 --scene " + fixtures + "RewardedAds.json --ads " + fixtures +
                        "viewer.json --input " + fixtures + "close-clicks.json");
    std::vector<bool> closed;
    int completions = 0;
    for (const nlohmann::json& e : events) {
        if (Is(e, "ad_screen", "state", "closed")) closed.push_back(e["earned"]);
        completions += Is(e, "ad_testbed", "event", "completion");
    }
    EXPECT_EQ(closed, (std::vector<bool>{false, true}));
    EXPECT_EQ(completions, 1);
}

}  // namespace
