// The first network's engine over the local network: its states, its reload
// tick, and the rewarded hand-over from the network's thread to the frame.
#include <gtest/gtest.h>

#include <thread>

#include "tests/services/ads/AdsHarness.h"

namespace longbar::test {
namespace {

// Short, distinct times in seconds, which the waits in the tests below are measured against: a
// load takes 0.5, a rewarded ad 2.0 and its close another 0.5.
LocalAdsBehaviour Quick() {
    LocalAdsBehaviour b;
    b.initSeconds = 1.0;
    b.loadSeconds = 0.5;
    b.rewardedSeconds = 2.0;
    b.interstitialSeconds = 1.0;
    b.closeAfterReward = 0.5;
    return b;
}

bool AllReady(const AdmobEngine& e) {
    return e.bannerState() == AdsState::Ready && e.interstitialState() == AdsState::Ready &&
           e.rewardedState() == AdsState::Ready;
}

TEST(AdmobEngine, NothingBeforeInitializationThenAllThreeLoadInTheFirstFrameAfterIt) {
    AdsHarness ads(Quick());
    // Stops just short of the 1.0 second initialization, so every show and hide call below must be
    // refused and no request may have gone out.
    ads.Run(0.9);
    EXPECT_FALSE(ads.admob->adMobInited());
    EXPECT_EQ(ads.admob->bannerState(), AdsState::None);
    EXPECT_EQ(ads.admob->interstitialState(), AdsState::None);
    EXPECT_EQ(ads.admob->rewardedState(), AdsState::None);
    EXPECT_FALSE(ads.admob->showRewardedAd([] {}));
    EXPECT_FALSE(ads.admob->showInterstitialAd());
    EXPECT_FALSE(ads.admob->showBanner());
    EXPECT_FALSE(ads.admob->hideBanner());
    EXPECT_TRUE(ads.Events("ad_request").empty());

    ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->adMobInited(); }, 1));
    // The requests wait for a frame after initialization; the equal frame numbers of the first and
    // the third show that all go out together.
    ads.Frame();
    const auto requests = ads.Events("ad_request");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["frame"], requests[2]["frame"]);
    EXPECT_EQ(ads.admob->rewardedState(), AdsState::Loading);
    EXPECT_EQ(ads.admob->requestConfiguration().testDeviceIds.size(), 18u);
    ASSERT_TRUE(ads.RunUntil([&] { return AllReady(*ads.admob); }, 1));
    // Loaded on the network's own thread, as a real client may.
    EXPECT_EQ(ads.Count("ad_event", "thread", "network"), 4u);  // initialized + three loads
}

TEST(AdmobEngine, ALoadedBannerStaysOnScreenOnlyWhileTheGameWantsIt) {
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        AdsHarness ads(Quick());
        // The wish is set before any banner has loaded and must be remembered until one has.
        if (wanted) VelmoAdManager::ShowBannerAd();
        ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->bannerState() == AdsState::Ready; }));
        ads.Frame();
        EXPECT_EQ(ads.Networks().Screen().banner, wanted);
    }
}

TEST(AdmobEngine, AFailedBannerLogsOnceAndTheNextTickMakesANewView) {
    AdOutcomeScript script;
    AdOutcome fail;
    fail.fill = false;
    fail.message = "Network error";
    // Only the first banner load is scripted to fail; the retry gets the default outcome and
    // fills.
    script.banner = {fail};
    AdsHarness ads(Quick(), script);
    VelmoAdManager::ShowBannerAd();
    ASSERT_TRUE(ads.RunUntil([&] { return ads.Count("ad_event", "event", "failedToLoad") == 1; }));
    ads.Frame();
    EXPECT_EQ(ads.admob->bannerState(), AdsState::None);
    EXPECT_EQ(ads.ErrorLines(), std::vector<std::string>{">>>>>>>> Network error"});
    // Four seconds leave room for the 3-second tick and the 0.5-second load after it.
    ASSERT_TRUE(ads.RunUntil([&] { return ads.Networks().Screen().banner; }, 4));
    // The other two formats send requests as well, so the banner ones are picked out before
    // counting.
    const auto banners = [&] {
        std::vector<nlohmann::json> out;
        for (const auto& e : ads.Events("ad_request")) {
            if (e["format"] == "banner") out.push_back(e);
        }
        return out;
    }();
    ASSERT_EQ(banners.size(), 2u);
    // The retry waits for the 3-second tick, not the next frame.
    EXPECT_NEAR(banners[1]["t"].get<double>() - banners[0]["t"].get<double>(), 3.0, 0.05);
    EXPECT_EQ(ads.ErrorLines().size(), 1u);
}

// How a rewarded show ends, and what reaches the completion action.
TEST(AdmobEngine, ARewardedShowRunsTheActionOnceOnTheMainThreadOnlyWhenEarned) {
    struct Case {
        const char* name;
        AdShowOutcome show;
        int earnedEvents;
        bool earnedAfterClose;
        int runs;
    };
    // What counts is whether the reward was earned, not how many events came or in which order:
    // three earned events still give one run, and an early close gives none although earnedEvents
    // is 1.
    const Case cases[] = {
        {"earned, then closed", AdShowOutcome::Earned, 1, false, 1},
        {"earned three times before one frame", AdShowOutcome::Earned, 3, false, 1},
        {"earned after the close", AdShowOutcome::Earned, 1, true, 1},
        {"closed early", AdShowOutcome::Closed, 1, false, 0},
        {"failed to show", AdShowOutcome::Failed, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdOutcomeScript script;
        AdOutcome outcome;
        outcome.show = c.show;
        outcome.earnedEvents = c.earnedEvents;
        outcome.earnedAfterClose = c.earnedAfterClose;
        script.rewarded = {outcome};
        AdsHarness ads(Quick(), script);
        ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->rewardedState() == AdsState::Ready; }));
        int runs = 0;
        // Stays the empty id if the action does not run, which is why it is compared only when
        // runs is not zero.
        std::thread::id runOn;
        ASSERT_TRUE(ads.admob->showRewardedAd([&] {
            ++runs;
            runOn = std::this_thread::get_id();
        }));
        // Showing changes no state; the events do.
        EXPECT_EQ(ads.admob->rewardedState(), AdsState::Ready);
        // The game's clock, and with it the reload tick, stands still during the show.
        ads.Run(8);
        EXPECT_EQ(runs, c.runs);
        if (runs) {
            EXPECT_EQ(runOn, std::this_thread::get_id());
        }
        EXPECT_EQ(ads.Networks().Screen().card, AdScreenState::Card::None);
        EXPECT_FALSE(ads.Engine().Paused());
        // Whatever the end, a fresh ad is loaded by the next tick.
        size_t rewardedRequests = 0;
        for (const auto& e : ads.Events("ad_request"))
            rewardedRequests += e["format"] == "rewarded";
        // One request for the ad that was shown and one for its replacement, which then stays
        // ready without being asked for again.
        EXPECT_EQ(rewardedRequests, 2u);
        EXPECT_EQ(ads.admob->rewardedState(), AdsState::Ready);
    }
}

TEST(AdmobEngine, TheGameStandsStillWhileAnAdIsOnScreen) {
    AdsHarness ads(Quick());
    ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->interstitialState() == AdsState::Ready; }));
    ASSERT_TRUE(ads.admob->showInterstitialAd());
    ads.Frame();
    EXPECT_EQ(ads.Networks().Screen().card, AdScreenState::Card::Interstitial);
    EXPECT_TRUE(ads.Engine().Paused());
    const uint64_t frames = ads.Engine().Clock().frameCount;
    // Half of the 1-second interstitial: the harness goes on running while the engine's frame
    // count must not move.
    ads.Run(0.5);
    EXPECT_EQ(ads.Engine().Clock().frameCount, frames);
    ASSERT_TRUE(ads.RunUntil([&] { return !ads.Engine().Paused(); }, 2));
    EXPECT_EQ(ads.Networks().Screen().card, AdScreenState::Card::None);
    // The close lifts the pause first; the engine's state is checked only after one more frame.
    ads.Frame();
    EXPECT_EQ(ads.admob->interstitialState(), AdsState::None);
}

TEST(AdmobEngine, AShowWhileLoadingIsRefusedAndTouchesNothing) {
    AdOutcomeScript script;
    AdOutcome slow;
    // Keeps the ad loading for 2 seconds, so the show call falls inside the load.
    slow.latency = 2.0;
    script.rewarded = {slow};
    AdsHarness ads(Quick(), script);
    ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->rewardedState() == AdsState::Loading; }));
    bool ran = false;
    EXPECT_FALSE(ads.admob->showRewardedAd([&] { ran = true; }));
    // Runs past the end of the load, so a refused request that had been kept for later would open
    // a screen or run the action here.
    ads.Run(3);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ads.Count("ad_screen", "state", "open"), 0u);
    EXPECT_TRUE(ads.ErrorLines().empty());
}

// Offline for an hour: every load fails. The superseded ad objects are freed
// as they go, and the log says one line per failed load.
TEST(AdmobEngine, AnHourOfFailedLoadsKeepsTheAdObjectsFewAndOneLogLineEach) {
    LocalAdsBehaviour offline = Quick();
    offline.fillRate = 0;
    offline.failMessage = "Network unreachable";
    AdsHarness ads(offline);
    int most = 0;
    for (int minute = 0; minute < 60; ++minute) {
        for (int s = 0; s < 60; ++s) {
            // One-second steps let the live objects be sampled between ticks, so the peak is seen
            // and not just the final number.
            ads.Run(1);
            most = std::max(most, ads.Networks().LiveAdObjects());
        }
    }
    // Six allows each of the three formats a current object and a superseded one; at the end, one
    // for each is the limit.
    EXPECT_LE(most, 6);
    EXPECT_LE(ads.Networks().LiveAdObjects(), 3);
    const size_t failures = ads.Count("ad_event", "event", "failedToLoad");
    // An hour holds 3600 / 3 = 1200 ticks, so each format should fail about that often; 1150
    // leaves some room. Without this bound the test would also pass if the engine had stopped
    // retrying.
    EXPECT_GT(failures, 3u * 1150);
    const std::vector<std::string> errors = ads.ErrorLines();
    // Equal counts rule out both a silent failure and a repeated line, and the loop below rules
    // out errors of another kind.
    EXPECT_EQ(errors.size(), failures);
    for (const std::string& line : errors) EXPECT_EQ(line, ">>>>>>>> Network unreachable");
}

}  // namespace
}  // namespace longbar::test
