// The bonus test course through the simulator binary, from the boot scene,
// with an input script and an ad-outcome script. The runner steers onto the
// side bonus's button and, when the ad pays, is carried along the bonus's
// path through the reward; then it steers through the chest and wins. When
// the ad is closed early the bonus stays shut and the runner runs on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/course/" + name;
}

std::vector<nlohmann::json> PlayCourse(const std::string& ads, int seconds) {
    const eng::test::TempFolder folder;
    const auto tracePath = folder / "trace.jsonl";
    const std::string cmd = std::string(LB_SIM_BINARY) + " --quiet --seconds " +
                            std::to_string(seconds) + " --data-dir " + (folder / "data").string() +
                            " --scene-list " + Fixture("bonus.list.json") + " --input " +
                            Fixture("bonus.input.json") + " --ads " + Fixture(ads) + " --trace " +
                            tracePath.string() + " 2>/dev/null >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> trace;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    return trace;
}

// The bonus's and the chest's events in order, with the rewarded ad's
// outcome and the runner's path lock between them.
std::vector<std::string> Story(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> seen;
    for (const auto& e : trace) {
        const std::string ev = e["ev"];
        if (ev.rfind("bonus_", 0) == 0 || ev == "chest" || ev == "path_lock" ||
            ev == "path_unlock" || ev == "ad_reward" || ev == "win" || ev == "death") {
            seen.push_back(ev);
        } else if (ev == "ad_show" && e["format"] == "rewarded") {
            seen.push_back("ad_show");
        } else if (ev == "ad_screen" && e["format"] == "rewarded" && e["state"] == "closed") {
            seen.push_back(e["earned"] == true ? "ad_earned" : "ad_closed");
        }
    }
    return seen;
}

TEST(SideBonusRun, EarnedAdOpensTheBonusCarriesTheRunnerThroughTheRewardAndOnToTheChest) {
    const auto trace = PlayCourse("bonus.ads.json", 26);
    const std::vector<std::string> expected = {
        "bonus_draw", "bonus_button", "ad_show",      "ad_earned",   "ad_reward", "bonus_ad",
        "bonus_open", "path_lock",    "bonus_reward", "path_unlock", "chest",     "win"};
    EXPECT_EQ(Story(trace), expected);
    for (const auto& e : trace) {
        if (e["ev"] == "bonus_draw") {
            EXPECT_EQ(e["object"], "SideBonus_1");
        } else if (e["ev"] == "path_lock") {
            EXPECT_EQ(e["nodes"], 4);
        } else if (e["ev"] == "path_unlock") {
            EXPECT_NEAR(e["z"].get<double>(), 29, 1);
        }
    }
}

TEST(SideBonusRun, ClosedAdLeavesTheBonusShutAndTheRunnerRunning) {
    const auto trace = PlayCourse("bonus.closed.ads.json", 8);
    const std::vector<std::string> expected = {"bonus_draw", "bonus_button", "ad_show",
                                               "ad_closed"};
    EXPECT_EQ(Story(trace), expected);
    std::string last;
    for (const auto& e : trace) {
        if (e["ev"] == "runner_state") last = e["state"];
    }
    EXPECT_EQ(last, "Running");
}

}  // namespace
}  // namespace longbar
