// The HUD keeper on the shipped level canvas: the wallet and when it is
// saved, the flying gem icons, and the praise for a streak of pickups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/Gem_UI.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

TEST(UIManager, SpendingNeedsTheWholeAmountAndIsSavedAtOnce) {
    struct Case {
        int stored;  // -1: a fresh install
        int spend;
        bool spent;
        int balance;
        int saved;  // -1: the key stays absent
    };
    for (const Case c :
         {Case{4999, 5000, false, 4999, 4999}, Case{5000, 5000, true, 0, 0},
          Case{-1, 1, false, 0, -1}, Case{-1, 0, true, 0, 0}, Case{30, 12, true, 18, 18}}) {
        SCOPED_TRACE(::testing::Message() << c.stored << " pays " << c.spend);
        test::LevelCanvas level("scenes/Level_1_City.json",
                                c.stored < 0 ? test::LevelCanvas::Keys{}
                                             : test::LevelCanvas::Keys{{"GemAmount", c.stored}});
        UIManager& ui = level.Ui();
        EXPECT_EQ(ui.GemCount, c.stored < 0 ? 0 : c.stored);
        EXPECT_EQ(ui.HasGem(c.spend), c.spent);
        EXPECT_EQ(ui.UseGem(c.spend), c.spent);
        level.Frames(1);
        EXPECT_EQ(ui.GemCount, c.balance);
        EXPECT_EQ(ui.GemCount_txt->text, std::to_string(c.balance));
        EXPECT_EQ(level.SavedInt("GemAmount", -1), c.saved);
    }
}

// Gems won in a run live in memory: a kill before the next retry or advance
// loses them, while a spend has already written the balance.
TEST(UIManager, WonGemsWaitForTheRetryWhileSpentOnesAreSavedAtOnce) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"GemAmount", 10}});
    UIManager& ui = level.Ui();
    ui.CollectGem({0, 1, 5}, 1);
    ui.CollectGem({0, 1, 6}, 4);
    ui.AddGem(20);  // a reward credited at once, as the win panel does
    level.Seconds(2);
    EXPECT_EQ(ui.GemCount, 35);
    EXPECT_EQ(level.SavedInt("GemAmount", -1), 10) << "a kill now keeps only the saved 10";
    ASSERT_TRUE(ui.UseGem(5));
    EXPECT_EQ(level.SavedInt("GemAmount", -1), 30);
    ui.AddGem(7);
    level.Click("Canvas/StartMenu/TouchArea");
    ui.ShowDeathPanel();
    level.Frames(1);
    level.Click("Canvas/DeathPanel/RetryBtn");
    EXPECT_EQ(level.SavedInt("GemAmount", -1), 37) << "the retry saves the wallet";
    level.Frames(2);
    EXPECT_EQ(level.Ui().GemCount, 37) << "and the reloaded level reads it";
}

// However far the last frame overshoots the flight time, each icon pays its
// own amount exactly once and goes back to its pool.
TEST(UIManager, AFlyingGemPaysOnceWhateverTheFrameTime) {
    for (const double dt : {1.0 / 60, 0.3, 0.64, 5.0}) {
        SCOPED_TRACE(dt);
        test::LevelCanvas level;
        UIManager& ui = level.Ui();
        const float flight = ui.GemIcon->MoveTime;
        ui.CollectGem({0, 1, 5}, 1);
        ui.CollectGem({1, 1, 8}, 20);
        EXPECT_EQ(ui.GemsInFlight(), 2);
        EXPECT_NE(level.Find("Canvas/Gem_UI 0"), nullptr) << "the copy flies under the canvas";
        // A frame's time is capped, so a long frame covers less.
        const double step = std::min(dt, static_cast<double>(eng::Time::MaximumDeltaTime()));
        level.Frames(static_cast<int>(std::ceil(flight / step)) + 1, dt);
        EXPECT_EQ(ui.GemCount, 21);
        EXPECT_EQ(ui.GemsInFlight(), 0);
        level.Frames(30, dt);
        EXPECT_EQ(ui.GemCount, 21);
        const auto arrivals = level.Events("gem_arrive");
        ASSERT_EQ(arrivals.size(), 2u);
        EXPECT_EQ(arrivals[0]["amount"].get<int>() + arrivals[1]["amount"].get<int>(), 21);
        EXPECT_EQ(level.Find("Canvas/Gem_UI 0"), nullptr) << "back in the pool";
    }
}

// The icon travels along its curve from where the gem was won towards the
// wallet's icon, never backwards.
TEST(UIManager, AFlyingGemEndsOnTheWallet) {
    test::LevelCanvas level;
    UIManager& ui = level.Ui();
    ui.CollectGem({0, 1, 5}, 1);
    Gem_UI* icon = level.Get<Gem_UI>("Canvas/Gem_UI 0");
    ASSERT_NE(icon, nullptr);
    const eng::Vec2 wallet = ui.GemCollectionPoint->ScreenRect().Center();
    const auto* rect = icon->gameObject().GetComponent<eng::RectTransform>();
    const eng::Vec2 start = rect->ScreenRect().Center();
    EXPECT_NEAR(start.x, icon->StartPos.x, 1);
    EXPECT_NEAR(start.y, icon->StartPos.y, 1);
    EXPECT_NEAR(icon->EndPos.x, wallet.x, 1);
    EXPECT_NEAR(icon->EndPos.y, wallet.y, 1);
    double before = 1e9;
    while (level.Find("Canvas/Gem_UI 0")) {
        const eng::Vec2 at = rect->ScreenRect().Center();
        const double left = std::hypot(at.x - wallet.x, at.y - wallet.y);
        EXPECT_LE(left, before + 1e-3) << "never moves away from the wallet";
        before = left;
        level.Frames(1);
    }
    EXPECT_EQ(ui.GemCount, 1);
}

// The win side switches between its panels by the authored controls, and the
// previous-level control never leaves the level scenes for the boot scene.
TEST(UIManager, TheWinSidePanelsAndThePreviousLevel) {
    test::LevelCanvas level("scenes/Level_1_City.json", {{"CurrentLevel", 1}});
    UIManager& ui = level.Ui();
    level.Click("Canvas/StartMenu/TouchArea");
    ui.ShowWinPanel(3);
    level.Frames(1);
    EXPECT_EQ(level.Find("Canvas/GameHUD/ProgressBar"), nullptr);
    ASSERT_NE(level.Find("Canvas/WinPanel"), nullptr);
    ui.OpenPrizePanel(true);
    level.Frames(1);
    EXPECT_NE(level.Find("Canvas/PrizePanel"), nullptr);
    EXPECT_EQ(level.Find("Canvas/WinPanel"), nullptr) << "opening the prizes hides the win panel";
    ui.OpenPrizePanel(false);
    ui.OpenShop(true);
    level.Frames(1);
    EXPECT_EQ(level.Find("Canvas/PrizePanel"), nullptr);
    EXPECT_NE(level.Find("Canvas/ShopPanel"), nullptr);
    level.Click("Canvas/ShopPanel/CloseBtn");
    EXPECT_EQ(level.Find("Canvas/ShopPanel"), nullptr);
    ui.CloseWinPanel();
    level.Frames(1);
    EXPECT_NE(level.Find("Canvas/PiggyPanel"), nullptr);

    ui.PreviousLevel();
    level.Frames(2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 1) << "level 1 has no level before it";
    // The progress panel fills and shrinks, then leads on by itself.
    level.Seconds(3);
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 2);
    const int savedBefore = level.SavedInt("CurrentLevel", -1);
    level.Ui().PreviousLevel();
    level.Frames(2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(level.SavedInt("CurrentLevel", -1), savedBefore) << "no saved state changes";
}

TEST(UIManager, TheWalletStopsAtTheLimit) {
    test::LevelCanvas level;
    UIManager& ui = level.Ui();
    ui.GemCount = std::numeric_limits<int>::max() - 1;
    ui.CollectGem({0, 0, 0}, 5);
    level.Seconds(1);
    EXPECT_EQ(ui.GemsInFlight(), 0);
    EXPECT_EQ(ui.GemCount, std::numeric_limits<int>::max());
}

TEST(UIManager, APickupStreakPraisesOnTheNinthWithinASecondOfEachOther) {
    struct Case {
        int pickups;
        int pauseAfter;  // a 1.2 s pause after this pickup; 0: none
        size_t toasts;
    };
    for (const Case c : {Case{9, 0, 1}, Case{8, 0, 0}, Case{9, 4, 0}, Case{18, 0, 2}}) {
        testing::RunnerHarness h;
        auto* ui = h.engine.CreateGameObject("Canvas")->AddComponent<UIManager>();
        ui->ToastLine = {"Great!"};
        for (int i = 1; i <= c.pickups; ++i) {
            ui->ManageToast();
            const int steps = i == c.pauseAfter ? 60 : 45;  // 1.2 s or 0.9 s
            for (int s = 0; s < steps; ++s) h.engine.Frame(0.02);
        }
        EXPECT_EQ(h.Count("toast"), c.toasts) << c.pickups << " " << c.pauseAfter;
    }
}

// The praise line shows the authored text and its clip, and a newer line
// replaces it.
TEST(UIManager, APraiseLineReplacesTheLastAndPlaysItsClip) {
    test::LevelCanvas level;
    level.Click("Canvas/StartMenu/TouchArea");
    UIManager& ui = level.Ui();
    auto toastPlays = [&] {
        int n = 0;
        for (const auto& p : level.Events("anim_play")) n += p["clip"] == "UI_Toast";
        return n;
    };
    const int before = toastPlays();
    ui.Toast("Great!");
    level.Frames(10);
    ui.Toast("Amazing!");
    level.Frames(1);
    EXPECT_EQ(ui.Toast_txt->text, "Amazing!");
    EXPECT_EQ(toastPlays() - before, 2);
    level.Seconds(2);
    EXPECT_EQ(ui.Toast_txt->color.a, 0) << "faded out once its clip ends";
}

}  // namespace
}  // namespace longbar
