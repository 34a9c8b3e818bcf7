// The HUD keeper's praise for a streak of pickups.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Trace.h"
#include "game/ui/UIManager.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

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

// A wallet at the int limit stays there when more gems arrive, instead of
// wrapping to a negative count.
TEST(UIManager, TheWalletStopsAtTheLimit) {
    testing::RunnerHarness h;
    auto* ui = h.engine.CreateGameObject("Canvas")->AddComponent<UIManager>();
    h.engine.Frame(0.02);
    ui->GemCount = std::numeric_limits<int>::max() - 1;
    ui->CollectGem({0, 0, 0}, 5);
    for (int s = 0; s < 60; ++s) h.engine.Frame(0.02);
    EXPECT_EQ(ui->GemsInFlight(), 0);
    EXPECT_EQ(ui->GemCount, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace longbar
