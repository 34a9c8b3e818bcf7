/*
 * Exercises the ad facade from a scene: an optional banner at start, then rewarded and
 * interstitial ads on separate timers fed by frame time. Rewarded requests and their completions
 * are counted and traced, so a run shows whether they match.
 */
#include "services/ads/AdsTestbed.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

void AdsTestbed::Visit(eng::FieldVisitor& v) {
    v.Field("rewardedEvery", rewardedEvery);
    v.Field("interstitialEvery", interstitialEvery);
    v.Field("banner", banner);
}

void AdsTestbed::Start() {
    if (banner) VelmoAdManager::ShowBannerAd();
}

void AdsTestbed::Update() {
    const float dt = eng::Time::DeltaTime();
    sinceRewarded_ += dt;
    sinceInterstitial_ += dt;
    // The timer keeps growing while no ad is ready. With an interval of 5 and an ad ready at 7,
    // the request goes out at 7 and the next no sooner than 12. Zero or less turns it off.
    if (rewardedEvery > 0 && sinceRewarded_ >= rewardedEvery &&
        VelmoAdManager::IsRewardedAdReady()) {
        sinceRewarded_ = 0;
        ++requests_;
        engine().GetTrace().Emit("ad_testbed", "event", "request", "requests", requests_,
                                 "completions", completions_);
        // The action may outlive this object (the engine keeps the last one),
        // so it holds a reference that reads as empty once it is gone.
        VelmoAdManager::ShowRewardedAd([self = eng::Ref<AdsTestbed>(this)] {
            if (self) self->OnRewardedFinished();
        });
    }
    // Readiness is not asked here, so the timer restarts whether or not an ad appears.
    if (interstitialEvery > 0 && sinceInterstitial_ >= interstitialEvery) {
        sinceInterstitial_ = 0;
        VelmoAdManager::ShowInterstitialAd();
    }
}

void AdsTestbed::OnRewardedFinished() {
    ++completions_;
    engine().GetTrace().Emit("ad_testbed", "event", "completion", "requests", requests_,
                             "completions", completions_);
}

}  // namespace longbar
