// A headless run of the simulator on a saved game that owns characters 0
// and 4 and holds 5000 gems: open the shop by clicks, buy a random
// character, choose 4, close and start the level. The trace shows each step
// and the runner wearing the chosen character; the SQLite file holds the
// keys in their encodings.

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

TEST(ShopRun, BuySelectCloseAndRunInTheChosenCharacter) {
    const eng::test::TempFolder folder;
    const auto data = folder / "data";
    const auto tracePath = folder / "trace.jsonl";
    std::filesystem::create_directories(data);
    {
        eng::PrefsStore saved(data / eng::PrefsStore::kFileName);
        saved.SetInt("GemAmount", 5000);
        // 0 and 4 owned: the tag 01, then 0 and 4 as four bytes each.
        saved.SetString("PCubes", "AQAAAAAEAAAA");
    }
    const std::string cmd = std::string(LB_SIM_BINARY) + " --quiet --seconds 8 --data-dir " +
                            data.string() + " --input " + Fixture("shop_buy_select.input.json") +
                            " --trace " + tracePath.string() + " 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> trace;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));

    // What the player sees, in order.
    std::vector<std::string> seen;
    int bought = -1;
    for (const auto& e : trace) {
        const std::string ev = e["ev"];
        if (ev == "panel" && e["name"] != "TouchArea") {
            seen.push_back(e["name"].get<std::string>() + (e["visible"] == true ? "+" : "-"));
        } else if (ev == "render_pack") {
            seen.push_back("rig " + e["mode"].get<std::string>());
        } else if (ev == "shop_unlock") {
            bought = e["index"];
            seen.push_back("unlock");
        } else if (ev == "shop_select") {
            seen.push_back("select " + std::to_string(e["index"].get<int>()));
        } else if (ev == "shop_buy_look") {
            seen.push_back(e["active"] == true ? "buy on" : "buy off");
        } else if (ev == "character" && e["body"] == "Body") {
            seen.push_back("runner wears " + e["mesh"].get<std::string>());
        } else if (ev == "runner_state" && e["state"] == "Running") {
            seen.push_back("running");
        }
    }
    ASSERT_GE(bought, 1);
    ASSERT_LE(bought, 7);
    ASSERT_NE(bought, 4);
    static const char* const kMeshes[] = {"boy",       "girl",   "motorcyclist", "chef", "knight",
                                          "astronaut", "pirate", "wizard",       "robot"};
    const std::vector<std::string> expected = {
        "runner wears boy",  // the level starts in the saved character
        // The shop's first showing dresses the runner again, then shows.
        "runner wears boy", "rig Shop", "buy on", "ShopPanel+",
        // The purchase chooses and dresses the new character at once.
        "runner wears " + std::string(kMeshes[bought]), "select " + std::to_string(bought),
        "unlock", "buy off",
        // Choosing 4, closing and starting.
        "runner wears knight", "select 4", "rig None", "ShopPanel-", "running", "StartMenu-",
        "GameHUD+", "RainbowBtn+"};
    EXPECT_EQ(seen, expected);

    // The keys as their encodings left them: ints, and the owned list as the
    // Base64 text of the tag 01 and 0, 4 and the bought index, four bytes each.
    static const char* const kOwned[] = {
        "", "AQAAAAAEAAAAAQAAAA==", "AQAAAAAEAAAAAgAAAA==", "AQAAAAAEAAAAAwAAAA==",
        "", "AQAAAAAEAAAABQAAAA==", "AQAAAAAEAAAABgAAAA==", "AQAAAAAEAAAABwAAAA=="};
    eng::PrefsStore reader(data / eng::PrefsStore::kFileName);
    EXPECT_EQ(reader.GetString("PCubes"), kOwned[bought]);
    EXPECT_EQ(reader.GetInt("GemAmount", -1), 0);
    EXPECT_EQ(reader.GetInt("CurrentCubeMat", -1), 4);
}

}  // namespace
}  // namespace longbar
