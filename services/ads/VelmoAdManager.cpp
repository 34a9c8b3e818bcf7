/*
 * Routes the game's static ad calls to the live facade object and on to the network engines.
 * Readiness tries the first engine, then the second; shows go through First alone. Live, First and
 * Second give null when a link is absent, so callers test a single pointer. The banner wish sits
 * in AdsRuntime, apart from the facade, and can be recorded before a facade exists.
 */
#include "services/ads/VelmoAdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "services/ads/AdmobEngine.h"
#include "services/ads/AdsRuntime.h"
#include "services/ads/UnityAdsEngine.h"

namespace longbar {

namespace {

constexpr const char* kNotInitialized = "Velmo not initialized!";

// The live, initialized facade, or null.
VelmoAdManager* Live() {
    VelmoAdManager* manager = VelmoAdManager::Instance.Get();
    return manager && manager->initialized ? manager : nullptr;
}

AdmobEngine* First() {
    VelmoAdManager* manager = Live();
    return manager ? manager->admobEngine.Get() : nullptr;
}

// The state getter comes in as a member pointer, so the three readiness queries share one null
// check. A state other than Ready gives false, and the query goes on to the second network.
bool FirstReady(AdsState (AdmobEngine::*state)() const) {
    AdmobEngine* admob = First();
    return admob && (admob->*state)() == AdsState::Ready;
}

UnityAdsEngine* Second() {
    VelmoAdManager* manager = Live();
    return manager ? manager->unityAdsEngine.Get() : nullptr;
}

}  // namespace

void VelmoAdManager::Visit(eng::FieldVisitor& v) {
    v.Field("admobEngine", admobEngine);
    v.Field("unityAdsEngine", unityAdsEngine);
}

void VelmoAdManager::Awake() {
    initialized = false;
    Instance = this;
    engine().KeepAcrossLoads(gameObject());
    // A missing engine is logged but leaves the facade live: First or Second then gives null, that
    // side reads as not ready, and without the first engine shows do nothing and log nothing more.
    if (!admobEngine || !unityAdsEngine) {
        eng::Log::Error("VelmoAdManager needs both ad engines set");
    }
    initialized = true;
}

bool VelmoAdManager::IsRewardedAdReady() {
    if (FirstReady(&AdmobEngine::rewardedState)) return true;
    UnityAdsEngine* second = Second();
    return second && second->IsRewardedAdReady();
}

bool VelmoAdManager::IsInterstitialAdReady() {
    if (FirstReady(&AdmobEngine::interstitialState)) return true;
    UnityAdsEngine* second = Second();
    return second && second->IsInterstitialAdReady();
}

bool VelmoAdManager::IsBannerAdReady() {
    if (FirstReady(&AdmobEngine::bannerState)) return true;
    UnityAdsEngine* second = Second();
    return second && second->IsBannerAdReady();
}

void VelmoAdManager::ShowRewardedAd(std::function<void()> complete) {
    if (!Live()) {
        eng::Log::Error(kNotInitialized);
        return;
    }
    // Whether it was shown is not the caller's business: its offer stays as
    // it was until the reward comes.
    if (AdmobEngine* admob = First()) admob->showRewardedAd(std::move(complete));
}

void VelmoAdManager::ShowInterstitialAd() {
    if (!Live()) {
        eng::Log::Error(kNotInitialized);
        return;
    }
    if (AdmobEngine* admob = First()) admob->showInterstitialAd();
}

void VelmoAdManager::ShowBannerAd() {
    // The wish is kept first, so a banner still loading appears once loaded.
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        AdsRuntime::Of(*engine).ShowBanner()->store(true);
        engine->GetTrace().Emit("ad_banner_wish", "show", true);
    }
    // The wish above stands even when this logs, since it needs a current engine but no facade.
    if (!Live()) {
        eng::Log::Error(kNotInitialized);
        return;
    }
    if (AdmobEngine* admob = First()) admob->showBanner();
}

void VelmoAdManager::HideBannerAd() {
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    if (!engine) return;
    std::atomic<bool>& wish = *AdsRuntime::Of(*engine).ShowBanner();
    // Only a standing wish is hidden: a second hide in a row emits no trace and does not reach the
    // ad engine. The wish is already false when hideBanner runs.
    if (!wish.load()) return;
    wish.store(false);
    engine->GetTrace().Emit("ad_banner_wish", "show", false);
    if (AdmobEngine* admob = First()) admob->hideBanner();
}

bool VelmoAdManager::ShowBanner() {
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    return engine && AdsRuntime::Of(*engine).ShowBanner()->load();
}

}  // namespace longbar
