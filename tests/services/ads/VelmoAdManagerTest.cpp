// The facade: readiness across both networks, shows to the first alone, the
// banner wish, and what happens without a facade.
#include <gtest/gtest.h>

#include "tests/services/ads/AdsHarness.h"

namespace longbar::test {
namespace {

// Short timings keep the waits small. The rewarded ad takes two seconds, so a Run(5) after a show
// covers it to its end.
LocalAdsBehaviour Quick() {
    LocalAdsBehaviour b;
    b.initSeconds = 0.5;
    b.loadSeconds = 0.5;
    b.rewardedSeconds = 2.0;
    b.placementSeconds = 0.5;
    return b;
}

TEST(VelmoAdManager, OnlyTheSecondNetworkReadyMeansReadyButNothingShown) {
    LocalAdsBehaviour b = Quick();
    // With no fill the first network never reaches Ready, so the readiness awaited below can come
    // from the second one alone.
    b.fillRate = 0;
    AdsHarness ads(b);
    ASSERT_TRUE(ads.RunUntil([] { return VelmoAdManager::IsRewardedAdReady(); }));
    EXPECT_NE(ads.admob->rewardedState(), AdsState::Ready);
    int runs = 0;
    // The facade does not fall back to the ready second engine: the request leaves one ad_show
    // event with `shown` false, no ad screen, and an action that never runs.
    VelmoAdManager::ShowRewardedAd([&] { ++runs; });
    ads.Run(5);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(ads.Events("ad_screen").empty());
    EXPECT_EQ(ads.Count("ad_show", "shown", false), 1u);
    EXPECT_TRUE(VelmoAdManager::IsInterstitialAdReady());
    EXPECT_TRUE(VelmoAdManager::IsBannerAdReady());
}

TEST(VelmoAdManager, ASecondRequestDuringTheShowReplacesTheActionAndTheRewardRunsItOnce) {
    AdsHarness ads(Quick());
    ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->rewardedState() == AdsState::Ready; }));
    int first = 0, second = 0;
    VelmoAdManager::ShowRewardedAd([&] { ++first; });
    ads.Frame();
    ASSERT_EQ(ads.Networks().Screen().card, AdScreenState::Card::Rewarded);
    // The state still reads Ready with the ad on screen. The second request depends on this, since
    // it is then accepted and its action takes the place of the first.
    ASSERT_EQ(ads.admob->rewardedState(), AdsState::Ready);
    VelmoAdManager::ShowRewardedAd([&] { ++second; });
    ads.Run(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(VelmoAdManager, ABannerAskedForBeforeItLoadedAppearsOnceLoaded) {
    AdsHarness ads(Quick());
    VelmoAdManager::ShowBannerAd();
    // ShowBanner reports the wish, not what is on screen: it is true at once, while the banner
    // appears after loading without a second request.
    EXPECT_TRUE(VelmoAdManager::ShowBanner());
    ads.Frame();
    EXPECT_FALSE(ads.Networks().Screen().banner);
    ASSERT_TRUE(ads.RunUntil([&] { return ads.admob->bannerState() == AdsState::Ready; }));
    ads.Frame();
    EXPECT_TRUE(ads.Networks().Screen().banner);

    VelmoAdManager::HideBannerAd();
    // The second hide finds no banner to take down, so the trace holds a single ad_hide event with
    // `hidden` true.
    VelmoAdManager::HideBannerAd();
    ads.Frame();
    EXPECT_FALSE(ads.Networks().Screen().banner);
    EXPECT_EQ(ads.Count("ad_hide", "hidden", true), 1u);
    VelmoAdManager::ShowBannerAd();
    ads.Frame();
    EXPECT_TRUE(ads.Networks().Screen().banner);
}

TEST(VelmoAdManager, WithoutAFacadeShowsLogAndReadinessIsFalse) {
    AdsHarness ads(Quick(), std::nullopt, /*facade=*/false);
    ads.Run(3);
    // The ad itself is ready, so the false answers below come from the absent facade and not from
    // a missing ad.
    ASSERT_EQ(ads.admob->rewardedState(), AdsState::Ready);
    EXPECT_FALSE(VelmoAdManager::IsRewardedAdReady());
    EXPECT_FALSE(VelmoAdManager::IsInterstitialAdReady());
    EXPECT_FALSE(VelmoAdManager::IsBannerAdReady());
    int runs = 0;
    VelmoAdManager::ShowRewardedAd([&] { ++runs; });
    VelmoAdManager::ShowInterstitialAd();
    VelmoAdManager::ShowBannerAd();
    // The wish is kept even so; hiding only clears it, without a word.
    EXPECT_TRUE(VelmoAdManager::ShowBanner());
    VelmoAdManager::HideBannerAd();
    EXPECT_FALSE(VelmoAdManager::ShowBanner());
    ads.Run(3);
    EXPECT_EQ(runs, 0);
    // One line for each of the three Show calls. The readiness queries and HideBannerAd add no
    // error of their own.
    EXPECT_EQ(ads.ErrorLines(), std::vector<std::string>(3, "Velmo not initialized!"));
    EXPECT_TRUE(ads.Events("ad_show").empty());
}

TEST(VelmoAdManager, TwoEnginesKeepTheirOwnBannerWish) {
    AdsHarness a(Quick());
    VelmoAdManager::ShowBannerAd();
    {
        // While the newer harness lives the static calls answer for its engine, whose wish is
        // unset; once it is gone they answer for the first again. Its destructor also nulls the
        // Platform network pointers the first harness had set, and after the block nothing but the
        // wish is read.
        AdsHarness b(Quick());
        EXPECT_FALSE(VelmoAdManager::ShowBanner());
    }
    EXPECT_TRUE(VelmoAdManager::ShowBanner());
}

}  // namespace
}  // namespace longbar::test
