/*
 * Connects one ad network to the game. Start fills in the ids, subscribes and then initializes;
 * readiness is asked of the network afresh on each query, and its reports come back through the
 * OnAds callbacks. A rewarded show leaves its action in rewardedComlete_, which OnAdsFinish runs.
 */
#include "services/ads/UnityAdsEngine.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"
#include "services/ads/AdsRuntime.h"

namespace longbar {

// Marked at creation rather than at start: a scene loaded before the first
// frame (a developer's --level) would otherwise take the engine with it.
void UnityAdsEngine::Awake() {
    engine().KeepAcrossLoads(gameObject());
}

void UnityAdsEngine::Start() {
    const AdsConfig& config = AdsRuntime::Of(engine()).Config(engine());
    if (gameId.empty()) gameId = config.gameId;
    if (bannerAdId.empty()) bannerAdId = config.bannerPlacement;
    if (interstitialAdId.empty()) interstitialAdId = config.interstitialPlacement;
    if (rewardedAdId.empty()) rewardedAdId = config.rewardedPlacement;
    PlacementAdsClient& network = Platform::PlacementAds();
    // Subscribed before Initialize, so a report raised during initialization already reaches this
    // object.
    network.AddListener(this);
    listening_ = true;
    network.Initialize(gameId, testMode);
}

void UnityAdsEngine::OnDestroy() {
    // An object destroyed before its Start never subscribed; the flag keeps it from removing a
    // listener that was not added.
    if (listening_) Platform::PlacementAds().RemoveListener(this);
    listening_ = false;
}

bool UnityAdsEngine::IsBannerAdReady() const {
    return Platform::PlacementAds().IsReady(bannerAdId);
}

bool UnityAdsEngine::IsInterstitialAdReady() const {
    return Platform::PlacementAds().IsReady(interstitialAdId);
}

bool UnityAdsEngine::IsRewardedAdReady() const {
    return Platform::PlacementAds().IsReady(rewardedAdId);
}

bool UnityAdsEngine::showRewardedAd(std::function<void()> rewardedComlete) {
    if (!IsRewardedAdReady()) return false;
    // Stored before Show, so a finish reported from inside that call finds it. When the placement
    // is not ready, the action of an earlier show stays in place.
    rewardedComlete_ = std::move(rewardedComlete);
    Platform::PlacementAds().Show(rewardedAdId);
    return true;
}

bool UnityAdsEngine::showInterstitialAd() {
    if (!IsInterstitialAdReady()) return false;
    Platform::PlacementAds().Show(interstitialAdId);
    return true;
}

bool UnityAdsEngine::showBanner() {
    return false;
}

bool UnityAdsEngine::hideBanner() {
    if (!IsBannerAdReady()) return false;
    Platform::PlacementAds().HideBanner(false);
    return true;
}

void UnityAdsEngine::OnAdsReady(const std::string&) {
    // The reported placement is ignored: a rewarded ad becoming ready also hides a ready banner.
    // SetForceHide by itself hides nothing until the next report.
    if (forceHide_ && IsBannerAdReady()) hideBanner();
}

void UnityAdsEngine::OnAdsError(const std::string&) {}

void UnityAdsEngine::OnAdsStart(const std::string&) {}

void UnityAdsEngine::OnAdsFinish(const std::string& placementId, ShowResult result) {
    if (placementId != rewardedAdId || result != ShowResult::Finished) return;
    // Emitted ahead of the action, so the reward comes before whatever the action itself traces.
    engine().GetTrace().Emit("ad_reward", "format", "rewarded", "network", "placements", "action",
                             static_cast<bool>(rewardedComlete_));
    if (rewardedComlete_) rewardedComlete_();
}

}  // namespace longbar
