// A headless run of the simulator from a fresh install, clicking the HUD by
// path: start, die, retry, die, skip with an earned rewarded ad, and on to
// the next level. The trace shows each panel change, and the SQLite file
// holds what the run saved.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

std::string Fixture(const char* name) {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/ui/" + name;
}

TEST(HudRun, StartDieRetryDieSkipReachesTheNextLevel) {
    const eng::test::TempFolder folder;
    const auto data = folder / "data";
    const auto tracePath = folder / "trace.jsonl";
    const std::string cmd = std::string(LB_SIM_BINARY) + " --quiet --seconds 32 --data-dir " +
                            data.string() + " --input " + Fixture("retry_then_skip.input.json") +
                            " --ads " + Fixture("skip_earned.ads.json") + " --trace " +
                            tracePath.string() + " 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> trace;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));

    // What the player sees, in order: panels, deaths, scene changes, rewards.
    std::vector<std::string> seen;
    for (const auto& e : trace) {
        const std::string ev = e["ev"];
        if (ev == "panel") {
            const std::string name = e["name"];
            seen.push_back(name + (e["visible"] == true ? "+" : "-"));
        } else if (ev == "scene_load") {
            seen.push_back("load " + e["name"].get<std::string>());
        } else if (ev == "death" || ev == "ad_reward") {
            seen.push_back(ev);
        }
    }
    const std::vector<std::string> run = {
        "TouchArea-",  "StartMenu-", "GameHUD+",     "RainbowBtn+",  "death",
        "RainbowBtn-", "GemHolder-", "ProgressBar-", "StickHolder-", "DeathPanel+"};
    std::vector<std::string> expected = {"load Boot", "load Level_1_City"};
    expected.insert(expected.end(), run.begin(), run.end());
    expected.push_back("load Level_1_City");
    expected.insert(expected.end(), run.begin(), run.end());
    expected.insert(expected.end(), {"ad_reward", "load Level_2_City"});
    EXPECT_EQ(seen, expected);

    // No interstitial on level number 1; the banner at each level start.
    int interstitials = 0, banners = 0;
    for (const auto& e : trace) {
        if (e["ev"] == "ad_show") {
            interstitials += e["format"] == "interstitial";
            banners += e["format"] == "banner";
        }
    }
    EXPECT_EQ(interstitials, 0);
    EXPECT_EQ(banners, 3);

    // The wallet as the gems arrived, saved by the retry and by the advance.
    int gems = 0;
    std::vector<int> savedGems;
    for (const auto& e : trace) {
        if (e["ev"] == "gem_arrive") gems = e["gems"];
        if (e["ev"] == "pref_set" && e["key"] == "GemAmount") savedGems.push_back(e["value"]);
    }
    ASSERT_EQ(savedGems.size(), 2u);
    EXPECT_GT(savedGems[0], 0);
    EXPECT_EQ(savedGems[1], gems);

    const eng::PrefsStore saved(data / eng::PrefsStore::kFileName);
    EXPECT_EQ(saved.GetInt("CurrentLevel", -1), 2);
    EXPECT_EQ(saved.GetInt("PreLevel", -9), 2);
    EXPECT_EQ(saved.GetInt("LvlOffset", -1), 0);
    EXPECT_EQ(saved.GetInt("GemAmount", -1), gems);
    for (const char* untouched : {"Vibrate", "Sound", "Music", "LoopNum"}) {
        EXPECT_FALSE(saved.HasKey(untouched)) << untouched;
    }
}

}  // namespace
}  // namespace longbar
