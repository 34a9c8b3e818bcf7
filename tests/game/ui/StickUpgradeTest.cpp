// The stick upgrade in the start menu of the shipped level canvas: the
// level and price it shows, paying with gems or an ad, its top level, and the
// length the runner starts the next level with.

#include <gtest/gtest.h>

#include <string>

#include "game/runner/PlayerController.h"
#include "game/ui/StickUpgrade.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kGroup = "Canvas/StartMenu/StickUpgrade";

struct Shown {
    std::string level, price;
    bool gemBtn, adBtn;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.level << " / " << s.price << (s.gemBtn ? " gem" : "") << (s.adBtn ? " ad" : "");
}

Shown Controls(test::LevelCanvas& level) {
    const std::string g = kGroup;
    // The price sits on the gem control, which may be hidden.
    const StickUpgrade& up = *level.Get<StickUpgrade>(g);
    return {up.CurrentLevel_txt->text, up.GemNum->text, level.Find(g + "/GemBtn") != nullptr,
            level.Find(g + "/AdBtn") != nullptr};
}

TEST(StickUpgrade, ANewInstallShowsLevelOneAndStartsAtLengthOne) {
    test::LevelCanvas level;
    const StickUpgrade& up = *level.Get<StickUpgrade>(kGroup);
    EXPECT_EQ(Controls(level), (Shown{"Lvl 1", std::to_string(up.UpgradeCost[0]), false, true}));
    EXPECT_EQ(level.SavedInt("CubeUP", -1), 0) << "written when first found missing";
    EXPECT_EQ(StickUpgrade::GetStickSize(), 1.0f);
    EXPECT_EQ(PlayerController::Instance->RightLength(), 1.0f);
    EXPECT_EQ(PlayerController::Instance->LeftLength(), 1.0f);
}

// Three paid upgrades: "Lvl 4", "CubeUP" 3, the standing runner lengthened
// at once, and the next level starts at 1.0 + 3 x 0.1 in single precision.
TEST(StickUpgrade, ThreeUpgradesShowLevelFourAndStartTheNextLevelLonger) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"GemAmount", 100000}});
    const StickUpgrade& up = *level.Get<StickUpgrade>(kGroup);
    int paid = 0;
    for (int i = 0; i < 3; ++i) {
        paid += up.UpgradeCost[static_cast<size_t>(i)];
        level.Click(std::string(kGroup) + "/GemBtn");
    }
    EXPECT_EQ(Controls(level), (Shown{"Lvl 4", std::to_string(up.UpgradeCost[3]), true, false}));
    EXPECT_EQ(level.SavedInt("CubeUP", -1), 3);
    EXPECT_EQ(level.SavedInt("GemAmount", -1), 100000 - paid);
    EXPECT_EQ(PlayerController::Instance->RightLength(), 1.3f);
    EXPECT_EQ(level.Events("upgrade").size(), 3u);
    level.Restart();
    EXPECT_EQ(StickUpgrade::currentLevel(), 4);
    EXPECT_EQ(PlayerController::Instance->RightLength(), 1.0f + 3 * 0.1f);
    EXPECT_EQ(PlayerController::Instance->LeftLength(), 1.3f);
}

// A cost table of N entries allows N - 1 upgrades; at the top the price
// reads "Max" and a press changes nothing.
TEST(StickUpgrade, AFiveEntryTableStopsAtMaxAfterFourUpgrades) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"GemAmount", 1000}});
    StickUpgrade& up = *level.Get<StickUpgrade>(kGroup);
    up.UpgradeCost = {10, 20, 30, 40, 50};
    up.UpdateUpgradeBtn();
    const std::vector<Shown> steps = {{"Lvl 2", "20", true, false},
                                      {"Lvl 3", "30", true, false},
                                      {"Lvl 4", "40", true, false},
                                      {"Lvl 5", "Max", true, false},
                                      {"Lvl 5", "Max", true, false}};
    const std::vector<int> wallet = {990, 970, 940, 900, 900};
    for (size_t press = 0; press < steps.size(); ++press) {
        SCOPED_TRACE(press + 1);
        level.Click(std::string(kGroup) + "/GemBtn");
        EXPECT_EQ(Controls(level), steps[press]);
        EXPECT_EQ(level.Ui().GemCount, wallet[press]);
    }
    EXPECT_EQ(level.SavedInt("CubeUP", -1), 4);
    EXPECT_EQ(StickUpgrade::GetStickSize(), 1.0f + 4 * 0.1f);
}

// A short wallet offers the ad instead; an earned ad upgrades without a
// price and one closed early changes nothing.
TEST(StickUpgrade, AShortWalletUpgradesForAnEarnedAdOnly) {
    for (const bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        auto level = test::LevelCanvas::FromBoot(
            earned ? R"({"rewarded": [{}]})" : R"({"rewarded": [{"show": "closed", "watch": 1}]})",
            {{"GemAmount", 100}});
        EXPECT_EQ(Controls(*level).adBtn, true);
        // The hidden gem control cannot pay either.
        level->Get<StickUpgrade>(kGroup)->GemUpgrade();
        EXPECT_EQ(level->SavedInt("CubeUP", -1), 0);
        level->Click(std::string(kGroup) + "/AdBtn");
        level->Seconds(6);
        EXPECT_EQ(level->SavedInt("CubeUP", -1), earned ? 1 : 0);
        EXPECT_EQ(Controls(*level).level, earned ? "Lvl 2" : "Lvl 1");
        EXPECT_EQ(level->Ui().GemCount, 100);
        EXPECT_EQ(PlayerController::Instance->RightLength(), earned ? 1.1f : 1.0f);
    }
}

}  // namespace
}  // namespace longbar
