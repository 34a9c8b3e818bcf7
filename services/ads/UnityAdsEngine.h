#pragma once
// The second network's engine: initializes its network once, listens to it,
// and answers whether each of its three placements is ready. It keeps no
// load states: its network loads placements by itself. The facade asks it
// only for readiness; its show operations complete the interface, and a
// rewarded show runs its completion action when, and only when, the network
// reports the rewarded placement finished (watched to the end), inside that
// main-thread callback.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/PlacementAdsClient.h"

namespace longbar {

class UnityAdsEngine final : public eng::Behaviour, public PlacementAdsListener {
    LB_COMPONENT(UnityAdsEngine)

  public:
    // From the ads configuration at start, unless set before.
    std::string gameId;
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardedAdId;
    // Nothing sets it, so the network runs in live mode.
    bool testMode = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool IsBannerAdReady() const;
    bool IsInterstitialAdReady() const;
    bool IsRewardedAdReady() const;

    // The design's names, kept as they stand.
    // NOLINTBEGIN(readability-identifier-naming)
    bool showRewardedAd(std::function<void()> rewardedComlete);
    bool showInterstitialAd();
    bool showBanner();
    bool hideBanner();
    // NOLINTEND(readability-identifier-naming)

    // When true, the banner placement is hidden whenever the network reports
    // a placement ready.
    bool ForceHide() const { return forceHide_; }
    void SetForceHide(bool value) { forceHide_ = value; }

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ShowResult result) override;

  private:
    std::function<void()> rewardedComlete_;
    bool forceHide_ = false;
    bool listening_ = false;
};

}  // namespace longbar
