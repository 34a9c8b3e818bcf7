// The win side of the shipped level canvas through the real frame loop: the
// win panel's payment, controls and steps, the chest offer and the prize
// boxes with their refills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/PrizePanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kGraphics = "Canvas/WinPanel/Graphics";
constexpr const char* kEarned = R"({"rewarded": [{"show": "earned"}, {"show": "earned"}]})";
constexpr const char* kNoAd = R"({"rewarded": [{"fill": false}, {"fill": false}]})";
// Fade after 1.5 s, its event 0.5 s later, then the opening with its bursts.
constexpr double kToOpen = 2.8;
// A rewarded ad plays for 5 s and closes half a second after the reward.
constexpr double kAdPlays = 7;

const test::LevelCanvas::Keys kRated = {{"isRateDone", 1}};

void Win(test::LevelCanvas& level, int multiplier, int sticks) {
    level.Ui().StickCount = sticks;
    level.Ui().ShowWinPanel(multiplier);
}

std::string TextOf(test::LevelCanvas& level, const std::string& path) {
    const eng::Text* text = level.Get<eng::Text>(path);
    return text ? text->text : "<hidden>";
}

std::vector<std::string> Steps(test::LevelCanvas& level) {
    std::vector<std::string> steps;
    for (const auto& e : level.Events("win_step")) steps.push_back(e["step"]);
    return steps;
}

std::vector<std::string> LogLines(test::LevelCanvas& level, std::string_view prefix) {
    std::vector<std::string> lines;
    for (const auto& e : level.Events("log")) {
        const std::string text = e["text"];
        if (text.starts_with(prefix)) lines.push_back(text);
    }
    return lines;
}

// The base reward is in the wallet before anything shows; 5X pays four times
// it more, and the panel still shows the base reward.
TEST(WinPanel, PaysTheBaseRewardAtOnceAndFiveTimesItForTheAd) {
    struct Case {
        int multiplier, sticks, base, withAd;
    };
    for (const Case c : {Case{3, 40, 120, 600}, Case{4, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "X" << c.multiplier << " with " << c.sticks);
        auto level = test::LevelCanvas::FromBoot(kEarned, kRated);
        level->Seconds(2);  // the rewarded ad is loaded
        const int before = level->Ui().GemCount;
        Win(*level, c.multiplier, c.sticks);
        EXPECT_EQ(level->Ui().GemCount, before + c.base) << "credited in the same call";
        EXPECT_EQ(level->Find(kGraphics), nullptr) << "the content waits for the fade";
        level->Seconds(kToOpen);
        ASSERT_NE(level->Find(kGraphics), nullptr);
        EXPECT_EQ(TextOf(*level, "Canvas/WinPanel/Graphics/Card/Multiplier"),
                  "X" + std::to_string(c.multiplier));
        EXPECT_EQ(TextOf(*level, "Canvas/WinPanel/Graphics/Card/Reward/Amount"),
                  std::to_string(c.base));
        std::vector<std::string> bursts;
        for (const auto& e : level->Events("render_pack_burst")) bursts.push_back(e["play"]);
        EXPECT_EQ(bursts, (std::vector<std::string>{"confetti", "gem"}));

        level->Click("Canvas/WinPanel/Graphics/MultiplierBtn");
        level->Seconds(kAdPlays);
        EXPECT_EQ(level->Ui().GemCount, before + c.withAd);
        EXPECT_EQ(TextOf(*level, "Canvas/WinPanel/Graphics/Card/Reward/Amount"), "<hidden>")
            << "the progress panel hid the win panel";
        EXPECT_NE(level->Find("Canvas/PiggyPanel"), nullptr);
        EXPECT_EQ(
            LogLines(*level, "AD finished"),
            (std::vector<std::string>{"AD finished: Gem added", "AD finished: win panel closed"}));
    }
}

// An ad that never fills pays nothing and leaves the panel as it was.
TEST(WinPanel, AnUnfilledAdChangesNothing) {
    auto level = test::LevelCanvas::FromBoot(kNoAd, kRated);
    Win(*level, 3, 40);
    level->Seconds(kToOpen);
    const int before = level->Ui().GemCount;
    level->Click("Canvas/WinPanel/Graphics/MultiplierBtn");
    level->Seconds(kAdPlays);
    EXPECT_EQ(level->Ui().GemCount, before);
    EXPECT_NE(level->Find("Canvas/WinPanel/Graphics/MultiplierBtn"), nullptr);
    EXPECT_NE(level->Find("Canvas/WinPanel/Graphics/ContinueBtn"), nullptr);
}

// The level scene's own number decides: every fifth level only offers the
// prize boxes.
TEST(WinPanel, EveryFifthSceneLevelOffersOnlyThePrizeBoxes) {
    for (const int number : {5, 10, 15, 4, 1, 11}) {
        SCOPED_TRACE(number);
        test::LevelCanvas level("scenes/Level_1_City.json", kRated);
        GameManager::Instance->CurrentLevel = number;
        Win(level, 2, 10);
        level.Seconds(kToOpen);
        const bool prize = number % 5 == 0;
        EXPECT_EQ(level.Find("Canvas/WinPanel/Graphics/PrizeBtn") != nullptr, prize);
        EXPECT_EQ(level.Find("Canvas/WinPanel/Graphics/ContinueBtn") != nullptr, !prize);
        EXPECT_EQ(level.Find("Canvas/WinPanel/Graphics/MultiplierBtn") != nullptr, !prize);
    }
}

// A chest and a rating due: the dialog first, then the chest offer, then the
// opening; each way out of the chest offer leads to the opening once.
TEST(WinPanel, RateUsThenTheChestThenTheOpening) {
    struct Case {
        const char* control;
        const char* ads;
        double wait;
    };
    for (const Case c : {Case{"RejectBtn", kNoAd, 0.1}, Case{"CloseBtn", kNoAd, 0.1},
                         Case{"OpenBtn", kEarned, kAdPlays}}) {
        SCOPED_TRACE(c.control);
        auto level = test::LevelCanvas::FromBoot(c.ads);
        level->Ui().CollectChest();
        Win(*level, 2, 5);
        level->Seconds(kToOpen);
        EXPECT_NE(level->Find("Canvas/WinPanel/RateUs"), nullptr);
        EXPECT_EQ(level->Find("Canvas/WinPanel/ChestPanel"), nullptr);
        level->Click("Canvas/WinPanel/RateUs/Card/BackBtn");
        EXPECT_EQ(level->Find("Canvas/WinPanel/RateUs"), nullptr);
        EXPECT_NE(level->Find("Canvas/WinPanel/ChestPanel"), nullptr);
        EXPECT_EQ(level->Find(kGraphics), nullptr);
        EXPECT_EQ(level->Events("render_pack").back()["mode"], "Chest");
        level->Click(std::string("Canvas/WinPanel/ChestPanel/Card/") + c.control);
        level->Seconds(c.wait);
        EXPECT_EQ(level->Find("Canvas/WinPanel/ChestPanel"), nullptr);
        EXPECT_NE(level->Find(kGraphics), nullptr);
        EXPECT_EQ(Steps(*level), (std::vector<std::string>{"fade", "rate_us", "chest", "open"}));
        EXPECT_EQ(level->Events("render_pack").back()["mode"], "Particle");
    }
}

// The chest's ad failing keeps the offer up; declining still goes on.
TEST(WinPanel, AFailedChestAdKeepsTheOffer) {
    auto level = test::LevelCanvas::FromBoot(kNoAd, kRated);
    level->Ui().CollectChest();
    Win(*level, 2, 5);
    level->Seconds(kToOpen);
    level->Click("Canvas/WinPanel/ChestPanel/Card/OpenBtn");
    level->Seconds(kAdPlays);
    EXPECT_NE(level->Find("Canvas/WinPanel/ChestPanel"), nullptr);
    EXPECT_EQ(level->Find(kGraphics), nullptr);
    level->Click("Canvas/WinPanel/ChestPanel/Card/RejectBtn");
    EXPECT_NE(level->Find(kGraphics), nullptr);
}

std::string Box(int i) {
    return "Canvas/PrizePanel/Card/Boxes/Box" + std::to_string(i);
}

// Three picks a set, paid as flying icons worth the shown prize; the third
// brings the controls 2.5 s later and a fourth is refused. Two refills at
// most, the second taking the ad control away and renaming the leave
// control; leaving loads the next level.
TEST(PrizePanel, ThreePicksASetTwoRefillsAndLeave) {
    auto level = test::LevelCanvas::FromBoot(kEarned, kRated);
    level->Seconds(2);
    Win(*level, 2, 5);
    level->Seconds(kToOpen);
    EXPECT_EQ(level->Find("Canvas/PrizePanel"), nullptr);
    level->Ui().OpenPrizePanel(true);
    level->Frames(1);
    ASSERT_NE(level->Find("Canvas/PrizePanel"), nullptr);
    EXPECT_EQ(level->Find(kGraphics), nullptr);
    PrizePanel& panel = *PrizePanel::Instance;

    auto pickAll = [&](int set) {
        SCOPED_TRACE(set);
        const int before = level->Ui().GemCount;
        level->Click(Box(0));
        level->Click(Box(0));  // an opened box again
        EXPECT_EQ(panel.BoxLeft, 2);
        level->Click(Box(1));
        level->Click(Box(2));
        EXPECT_EQ(panel.BoxLeft, 0);
        level->Seconds(2.3);
        EXPECT_EQ(level->Find("Canvas/PrizePanel/Controls"), nullptr) << "not before 2.5 s";
        level->Seconds(0.4);
        EXPECT_NE(level->Find("Canvas/PrizePanel/Controls"), nullptr);
        EXPECT_FALSE(panel.SelectBox()) << "a fourth pick";
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            const int prize = std::stoi(TextOf(*level, Box(i) + "/Amount/Value"));
            EXPECT_TRUE(prize == 25 || prize == 50 || prize == 75 || prize == 100) << prize;
            shown += prize;
        }
        EXPECT_EQ(level->Ui().GemCount, before + shown) << "five icons pay the shown prize";
    };
    pickAll(1);
    EXPECT_EQ(TextOf(*level, "Canvas/PrizePanel/Controls/LeaveBtn/Label"), "No, thanks");
    for (int refill = 1; refill <= 2; ++refill) {
        level->Seconds(2);  // the next rewarded ad has loaded
        level->Click("Canvas/PrizePanel/Controls/AdBtn");
        level->Seconds(kAdPlays);
        EXPECT_EQ(panel.addNum, refill);
        EXPECT_EQ(level->Find("Canvas/PrizePanel/Controls"), nullptr) << "back to idle";
        EXPECT_EQ(level->Find(Box(0) + "/Amount"), nullptr) << "the boxes are closed again";
        pickAll(refill + 1);
    }
    EXPECT_EQ(TextOf(*level, "Canvas/PrizePanel/Controls/LeaveBtn/Label"), "Continue");
    EXPECT_EQ(level->Find("Canvas/PrizePanel/Controls/AdBtn"), nullptr);
    const int index = eng::SceneManager::ActiveSceneIndex();
    level->Click("Canvas/PrizePanel/Controls/LeaveBtn");
    level->Frames(1);
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), index + 1);
    EXPECT_EQ(level->Events("piggy").size(), 0u) << "no progress on the prize path";
}

}  // namespace
}  // namespace longbar
