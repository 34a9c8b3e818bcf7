// The second network's engine: readiness per placement, and a completion
// action that runs only for the rewarded placement watched to the end.
#include <gtest/gtest.h>

#include "tests/services/ads/AdsHarness.h"

namespace longbar::test {
namespace {

// The rewarded ad lasts one second and the placements half a second, so the 3 and 2 second runs
// below outlast a whole show. The outcome given here decides how a show ends.
LocalAdsBehaviour Quick(AdShowOutcome show = AdShowOutcome::Earned) {
    LocalAdsBehaviour b;
    b.placementSeconds = 0.5;
    b.rewardedSeconds = 1.0;
    b.showOutcome = show;
    return b;
}

TEST(UnityAdsEngine, ARewardedShowRunsTheActionOnlyWhenFinished) {
    struct Case {
        AdShowOutcome show;
        int runs;
    };
    // Each case builds a harness of its own, so the trace starts empty and the count of 1 at the
    // end belongs to that case's show alone.
    for (const Case& c : {Case{AdShowOutcome::Earned, 1}, Case{AdShowOutcome::Closed, 0}}) {
        SCOPED_TRACE(AdShowOutcomeName(c.show));
        AdsHarness ads(Quick(c.show));
        ASSERT_TRUE(ads.RunUntil([&] { return ads.unity->IsRewardedAdReady(); }));
        int runs = 0;
        ASSERT_TRUE(ads.unity->showRewardedAd([&] { ++runs; }));
        // While the ad is up the placement is not ready and a second request returns false. Its
        // empty action must not displace the first: in the Earned case `runs` still reaches 1.
        EXPECT_FALSE(ads.unity->IsRewardedAdReady());
        EXPECT_FALSE(ads.unity->showRewardedAd([] {}));
        ads.Run(3);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(ads.Count("ad_event", "result", c.runs ? "finished" : "skipped"), 1u);
    }
}

TEST(UnityAdsEngine, OnlyTheRewardedPlacementFinishedRunsTheAction) {
    struct Case {
        const char* placement;
        ShowResult result;
        int runs;
    };
    // The show is made to end unfinished, so the action handed over below has not run and is still
    // held when the direct calls to OnAdsFinish begin.
    AdsHarness ads(Quick(AdShowOutcome::Closed));
    ASSERT_TRUE(ads.RunUntil([&] { return ads.unity->IsRewardedAdReady(); }));
    int runs = 0;
    ASSERT_TRUE(ads.unity->showRewardedAd([&] { ++runs; }));
    ads.Run(2);
    ASSERT_EQ(runs, 0);
    const AdsConfig config = GameAdsConfig();
    // The one row that runs the action stands last, so it also proves that none of the five before
    // it dropped the action. The rows point into the strings of `config`, which must therefore
    // outlive them.
    const Case cases[] = {
        {config.interstitialPlacement.c_str(), ShowResult::Finished, 0},
        {config.interstitialPlacement.c_str(), ShowResult::Failed, 0},
        {config.bannerPlacement.c_str(), ShowResult::Finished, 0},
        {config.rewardedPlacement.c_str(), ShowResult::Failed, 0},
        {config.rewardedPlacement.c_str(), ShowResult::Skipped, 0},
        {config.rewardedPlacement.c_str(), ShowResult::Finished, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + ShowResultName(c.result));
        runs = 0;
        ads.unity->OnAdsFinish(c.placement, c.result);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(UnityAdsEngine, ReadyCallbacksHideTheBannerOnlyWhenForced) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force);
        AdsHarness ads(Quick());
        ads.unity->SetForceHide(force);
        ASSERT_TRUE(ads.RunUntil([&] { return ads.unity->IsBannerAdReady(); }));
        ads.Frame();
        EXPECT_EQ(ads.Count("ad_event", "event", "hideBanner") > 0, force);
        // This engine never puts a banner on screen.
        EXPECT_FALSE(ads.unity->showBanner());
        EXPECT_FALSE(ads.Networks().Screen().banner);
    }
}

}  // namespace
}  // namespace longbar::test
