// Ten levels of the simulator from a fresh install with the autopilot
// running and a click script going through the win flow: 5X once with an
// earned ad, the rate-us dialog declined each time it comes, the prize boxes
// of level 5 opened. What the trace says was paid is what the wallet and
// the store hold at the end.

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

TEST(WinFlowRun, TenLevelsPayWhatTheTraceSays) {
    const eng::test::TempFolder folder;
    const auto data = folder / "data";
    const auto tracePath = folder / "trace.jsonl";
    const std::string cmd =
        std::string(LB_SIM_BINARY) + " --quiet --autopilot --advance --seconds 262 --data-dir " +
        data.string() + " --clicks " + Fixture("win_flow.clicks.json") + " --ads " +
        Fixture("win_flow.ads.json") + " --trace " + tracePath.string() + " 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> trace;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));

    // Up to the eleventh level scene, which the tenth win saved and loaded.
    int levels = 0, wins = 0, deaths = 0, fiveX = 0, offered = 0, declined = 0, piggy = 0;
    int prizeWins = 0;
    long paid = 0, walletChange = 0, wallet = 0;
    int baseOfFirstWin = -1;
    std::string scene;
    std::vector<int> prizesOnLevel5;
    for (const auto& e : trace) {
        const std::string ev = e["ev"];
        if (ev == "scene_load" && e["index"] != 0) {
            if (++levels == 11) break;
            scene = e["name"];
        } else if (ev == "win") {
            ++wins;
        } else if (ev == "death") {
            ++deaths;
        } else if (ev == "win_pay") {
            paid += e["gems"].get<int>();
            if (baseOfFirstWin < 0) baseOfFirstWin = e["gems"];
            prizeWins += e["prize_level"] == true;
        } else if (ev == "win_5x") {
            ++fiveX;
            paid += e["gems"].get<int>();
            EXPECT_EQ(e["gems"], 4 * baseOfFirstWin);
        } else if (ev == "prize_open") {
            paid += e["prize"].get<int>();
            if (scene == "Level_5_Sky") prizesOnLevel5.push_back(e["prize"]);
        } else if (ev == "gem_arrive") {
            paid += e["amount"].get<int>();
        } else if (ev == "wallet") {
            walletChange += e["change"].get<int>();
            wallet = e["gems"];
        } else if (ev == "rate_check") {
            offered += e["offered"] == true;
        } else if (ev == "ui_click") {
            declined += e["path"] == "Canvas/WinPanel/RateUs/Card/BackBtn";
        } else if (ev == "piggy") {
            ++piggy;
        } else if (ev == "store_open") {
            ADD_FAILURE() << "the dialog was declined, never rated";
        }
    }
    ASSERT_EQ(levels, 11);
    EXPECT_EQ(wins, 10);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(fiveX, 1);
    EXPECT_EQ(offered, 10) << "levels up to 10 offer it every time";
    EXPECT_EQ(declined, offered);
    EXPECT_EQ(prizesOnLevel5.size(), 3u);
    // Levels 5 and 10 end into the prize boxes.
    EXPECT_EQ(prizeWins, 2);
    EXPECT_EQ(piggy, wins - prizeWins) << "every win but the prize levels'";
    EXPECT_EQ(walletChange, paid);
    EXPECT_EQ(wallet, paid);

    eng::PrefsStore saved(data / eng::PrefsStore::kFileName);
    EXPECT_EQ(saved.GetInt("GemAmount", -1), paid);
    EXPECT_EQ(saved.GetInt("CurrentCharacter", -1), 0);
    EXPECT_NEAR(saved.GetFloat("CurrentPercent", -1), 0.1f * static_cast<float>(piggy), 1e-5f);
    EXPECT_FALSE(saved.HasKey("isRateDone"));
}

}  // namespace
}  // namespace longbar
