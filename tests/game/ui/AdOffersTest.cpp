// The HUD's ad offers on the shipped game, booted from its boot scene with
// the ad facade and scripted local networks: the rainbow offer's timing and
// clips, the rewarded skip, the interstitial gate and the banner request.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kOfferPath = "Canvas/GameHUD/RainbowBtn";

// Starts the run with the runner held where it stands, so the run lasts as
// long as the test needs and ends only when the test ends it.
void StartHeld(test::LevelCanvas& level) {
    level.Click("Canvas/StartMenu/TouchArea");
    PlayerController::Instance->ForwardSpd = 0;
}

int Shows(test::LevelCanvas& level, const char* format) {
    int n = 0;
    for (const auto& e : level.Events("ad_show")) n += e["format"] == format;
    return n;
}

// The offer comes 3 s into the run when a rewarded ad is ready, and otherwise
// looks again every 2 s. A run that ends while it waits cancels the wait: the
// offer never shows on the win or death panel, even once an ad is ready.
TEST(AdOffers, TheRainbowOfferWaitsForAnAdAndNotPastTheRun) {
    enum class End { None, Death, Win };
    struct Case {
        const char* ads;
        End end;
        double offerAfter;  // seconds after the start tap; < 0: never
    };
    // A rewarded ad loading 6 s after the networks start is ready some 4.4 s
    // into the run: the look at 3 s misses it, the one at 5 s finds it.
    const char* kLate = R"({"rewarded": [{"latency": 6}], "placementsReady": false})";
    for (const Case c : {Case{"{}", End::None, 3}, Case{kLate, End::None, 5},
                         Case{kLate, End::Death, -1}, Case{kLate, End::Win, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.ads << " end " << static_cast<int>(c.end));
        auto level = test::LevelCanvas::FromBoot(c.ads);
        StartHeld(*level);
        const double started = eng::Time::Now();
        UIManager& ui = level->Ui();
        level->Seconds(2.9);
        EXPECT_EQ(level->Find(kOfferPath), nullptr) << "not before 3 s";
        level->Seconds(1);
        if (c.end == End::Death) ui.ShowDeathPanel();
        if (c.end == End::Win) ui.ShowWinPanel(2);
        level->Seconds(5);
        const auto offers = level->Events("rainbow_offer");
        if (c.offerAfter < 0) {
            EXPECT_TRUE(offers.empty());
            EXPECT_EQ(level->Find(kOfferPath), nullptr);
            EXPECT_FALSE(ui.IsInvoking("ActivateRainbowBtn"));
            continue;
        }
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_NEAR(offers[0]["t"].get<double>() - started, c.offerAfter, 0.02);
        const std::string clip = offers[0]["clip"];
        EXPECT_TRUE(clip == "RainbowBtn_0" || clip == "RainbowBtn_1") << clip;
        ASSERT_NE(level->Find(kOfferPath), nullptr);
        ASSERT_NE(ui.RainbowBtn->CurrentClip(), nullptr);
        EXPECT_EQ(ui.RainbowBtn->CurrentClip()->name, clip);
        // The end of the run takes a shown offer away too.
        ui.ShowDeathPanel();
        level->Frames(1);
        EXPECT_EQ(level->Find(kOfferPath), nullptr);
    }
}

// A rewarded ad grants its reward only when the viewer earned it: the skip
// moves to the next level and the offer starts rainbow mode; an ad closed
// early leaves everything as it was.
TEST(AdOffers, RewardedOffersGrantOnlyWhatWasEarned) {
    for (const bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        const std::string ads =
            earned ? R"({"rewarded": [{}, {}]})" : R"({"rewarded": [{"show": "closed", "watch": 1},
                                                          {"show": "closed", "watch": 1}]})";
        auto level = test::LevelCanvas::FromBoot(ads);
        StartHeld(*level);
        level->Seconds(3.5);
        ASSERT_NE(level->Find(kOfferPath), nullptr);
        level->Click(kOfferPath);
        // The ad holds the game for its 5 s on screen.
        level->Seconds(5.6);
        EXPECT_EQ(PlayerController::Instance->InRainbowMode(), earned);
        EXPECT_EQ(level->Find(kOfferPath) == nullptr, earned);
        // The next rewarded ad loads after the last one closed.
        level->Seconds(3);

        level->Ui().ShowDeathPanel();
        level->Frames(1);
        level->Click("Canvas/DeathPanel/SkipBtn");
        level->Seconds(6);
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), earned ? "Level_2_City" : "Level_1_City");
        EXPECT_EQ(level->SavedInt("CurrentLevel", -1), earned ? 2 : 1);
        if (!earned) {
            EXPECT_NE(level->Find("Canvas/DeathPanel"), nullptr);
        }
    }
}

// No interstitial ends a run of level number 1; from 2 on, each end of a run
// asks for one, in the frame of the panel change. Every level asks for the
// banner when it starts.
TEST(AdOffers, InterstitialsFromLevelTwoOnAndTheBannerAtEachStart) {
    struct Case {
        int sceneIndex;
        int interstitials;
    };
    for (const Case c : {Case{1, 0}, Case{2, 2}, Case{5, 2}}) {
        SCOPED_TRACE(c.sceneIndex);
        auto level = test::LevelCanvas::FromBoot("{}", {{"CurrentLevel", c.sceneIndex}});
        EXPECT_EQ(level->Events("ad_banner_wish").size(), 1u);
        StartHeld(*level);
        level->Ui().ShowDeathPanel();
        const double panelAt = eng::Time::Now();
        level->Seconds(4);
        level->Ui().ShowWinPanel(3);
        level->Seconds(4);
        EXPECT_EQ(Shows(*level, "interstitial"), c.interstitials);
        const auto shows = level->Events("ad_show");
        for (const auto& e : shows) {
            if (e["format"] == "interstitial") {
                EXPECT_GE(e["t"].get<double>(), panelAt - 1e-6);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace longbar
