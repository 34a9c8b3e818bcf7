// The level indicators: the start menu's five dots and the run's progress
// bar on the shipped level canvas, and the circular indicator no scene
// places.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LevelProgress_Circle.h"
#include "game/ui/MenuLevel.h"
#include "game/ui/ProgressBar.h"
#include "tests/game/ui/LevelCanvasFixture.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

// Each level falls in a block of five consecutive numbers, and a dot's colour depends on whether
// its place is before, at or after the level's place in that block. Level 13 gives the block 11 to
// 15 with the third dot current.
TEST(MenuLevel, FiveDotsNumberBlocksOfFiveAndMarkTheCurrentLevel) {
    struct Case {
        int level;
        int first;    // the first dot's number
        int current;  // 1-based position of the current dot; 0: none
    };
    test::LevelCanvas level;
    MenuLevel& dots = *level.Get<MenuLevel>("Canvas/StartMenu/LevelDots");
    ASSERT_EQ(dots.Levels_img.size(), 5u);
    ASSERT_EQ(dots.Levels_txt.size(), 5u);
    EXPECT_EQ(dots.Levels_txt[0]->text, "1") << "level 1 as the scene shows it";
    EXPECT_EQ(dots.Levels_img[0]->color, dots.CurrentlvlCol);
    // Levels 5 and 6 sit on either side of a block edge: 5 is still the last dot of 1 to 5, while
    // 6 opens 6 to 10. Level 0 shows the first block with no dot passed or current, so all five
    // are locked.
    for (const Case c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{6, 6, 1}, Case{10, 6, 5}, Case{0, 1, 0},
                         Case{13, 11, 3}}) {
        SCOPED_TRACE(c.level);
        dots.SetLevelNum(c.level);
        level.Frames(1);
        for (int i = 0; i < 5; ++i) {
            const auto k = static_cast<size_t>(i);
            EXPECT_EQ(dots.Levels_txt[k]->text, std::to_string(c.first + i));
            // The loop index starts at 0 and the position at 1, hence i + 1. For level 13, dots 0
            // and 1 are passed, dot 2 is current, and dots 3 and 4 are locked.
            const eng::Color expected = i + 1 < c.current    ? dots.PassedlvlCol
                                        : i + 1 == c.current ? dots.CurrentlvlCol
                                                             : dots.LockedLevelCol;
            EXPECT_EQ(dots.Levels_img[k]->color, expected) << "dot " << i;
        }
    }
}

// The fill's right edge goes to the given fraction of the way between the
// anchors it was authored with, on the screen too.
TEST(ProgressBar, TheFillsRightEdgeFollowsTheFraction) {
    test::LevelCanvas level;
    level.Click("Canvas/StartMenu/TouchArea");
    ProgressBar& bar = *level.Get<ProgressBar>("Canvas/GameHUD/ProgressBar");
    EXPECT_EQ(bar.LevelNum->text, "1");
    const eng::Rect track =
        level.Get<eng::RectTransform>("Canvas/GameHUD/ProgressBar/Track")->ScreenRect();
    // The last value overshoots on purpose: the fraction is not clamped, so 1.25 puts the right
    // edge a quarter of the track's width beyond its end.
    for (const float t : {0.0f, 0.5f, 1.0f, 1.25f}) {
        SCOPED_TRACE(t);
        bar.SetFillAmount(t);
        const eng::RectTransform& fill = *bar.FillBar;
        EXPECT_FLOAT_EQ(fill.anchorMax.x, bar.BaseMin.x + (bar.BaseMax.x - bar.BaseMin.x) * t);
        EXPECT_EQ(fill.anchorMin, bar.BaseMin) << "the left edge stays";
        // With no size of its own, the fill gets its width from the anchors alone, which is why
        // the anchor fraction and the screen fraction agree.
        EXPECT_EQ(fill.sizeDelta, eng::Vec2(0, 0));
        const eng::Rect shown = fill.ScreenRect();
        EXPECT_NEAR(shown.min.x, track.min.x, 0.5);
        EXPECT_NEAR(shown.max.x, track.min.x + track.Width() * t, 0.5);
    }
    // The level sequence feeds it every frame while the runner runs.
    level.Seconds(1);
    EXPECT_GT(bar.FillBar->anchorMax.x, 0);
}

TEST(LevelProgress_Circle, ShowsTwoNumbersAndEasesTowardsItsTarget) {
    testing::RunnerHarness h;
    // Wires the three references by hand. Both calls name their root "Circle", so only the address
    // tells the two objects apart later.
    auto make = [&] {
        eng::GameObject* root = h.engine.CreateGameObject("Circle");
        auto* circle = root->AddComponent<LevelProgress_Circle>();
        circle->fillImage =
            h.engine.CreateGameObject("Fill", &root->transform())->AddComponent<eng::Image>();
        circle->num1_text =
            h.engine.CreateGameObject("Now", &root->transform())->AddComponent<eng::Text>();
        circle->num2_text =
            h.engine.CreateGameObject("Next", &root->transform())->AddComponent<eng::Text>();
        return circle;
    };
    LevelProgress_Circle* circle = make();
    // The instance is already set when the component has just been added, before any frame runs.
    ASSERT_EQ(LevelProgress_Circle::instance.Get(), circle);
    struct Case {
        bool test;
        int level;
        const char* now;
        const char* next;
    };
    for (const Case c : {Case{false, 7, "7", "8"}, Case{true, 7, "3", "4"}}) {
        circle->isTestNum = c.test;
        circle->testLevel = 3;
        // A nonzero start makes the zero checked below proof that RefreshAll resets the fill.
        circle->fillImage->fillAmount = 0.6f;
        circle->RefreshAll(c.level);
        EXPECT_EQ(circle->num1_text->text, c.now);
        EXPECT_EQ(circle->num2_text->text, c.next);
        EXPECT_EQ(circle->fillImage->fillAmount, 0);
    }
    circle->Fill_Change(1);
    h.Frames(3);
    // Starting from the zero RefreshAll left, each frame closes a tenth of the remaining gap: 0.1,
    // 0.19, then 0.271.
    EXPECT_NEAR(circle->fillImage->fillAmount, 1 - 0.9 * 0.9 * 0.9, 1e-5);
    LevelProgress_Circle* second = make();
    h.Frames(1);
    EXPECT_EQ(LevelProgress_Circle::instance.Get(), circle) << "a second one removes itself";
    EXPECT_EQ(h.engine.Find("Circle"), &circle->gameObject());
    (void)second;
}

}  // namespace
}  // namespace longbar
