#pragma once
// The one entry point the game asks for advertising. Three kinds of ad:
//
//   rewarded      ShowRewardedAd(complete): `complete` runs once, on the main
//                 thread, in the first frame after the viewer earned the
//                 reward, and never when no ad was ready, the show failed or
//                 the viewer closed the ad early. The caller is not told of
//                 those outcomes; its offer simply stays as it was. The
//                 engine keeps the last action after the caller's scene is
//                 gone, so an action reaches its component through an
//                 eng::Ref (which reads as empty then), never a bare this.
//   interstitial  ShowInterstitialAd(): shown when one is ready, silently
//                 skipped otherwise; the caller never waits.
//   banner        ShowBannerAd() / HideBannerAd(): the game's wish for the
//                 banner strip; a banner still loading appears once loaded.
//
// Readiness asks the first network's engine and falls through to the second
// network's readiness; every show goes to the first network alone, so
// IsRewardedAdReady can be true while ShowRewardedAd shows nothing.
//
// All operations are static and main-thread only. Without a live facade the
// show operations log "Velmo not initialized!" and readiness is false.

#include <functional>

#include "engine/core/Behaviour.h"
#include "services/ads/AdsState.h"

namespace longbar {

class AdmobEngine;
class UnityAdsEngine;

class VelmoAdManager final : public eng::Behaviour {
    LB_COMPONENT(VelmoAdManager)

  public:
    // Reads as empty once the facade's object is gone.
    static inline eng::Ref<VelmoAdManager> Instance;

    // Authored; both are required.
    eng::Ref<AdmobEngine> admobEngine;
    eng::Ref<UnityAdsEngine> unityAdsEngine;

    // True from the facade's creation on.
    bool initialized = false;

    static bool IsRewardedAdReady();
    static bool IsInterstitialAdReady();
    static bool IsBannerAdReady();

    static void ShowRewardedAd(std::function<void()> complete);
    static void ShowInterstitialAd();
    static void ShowBannerAd();
    static void HideBannerAd();

    // Whether the game currently wants the banner on screen; false until the
    // first ShowBannerAd. Kept per engine; needs a current engine.
    static bool ShowBanner();

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
};

}  // namespace longbar
