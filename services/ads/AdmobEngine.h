#pragma once
// The first network's engine: keeps one banner, one interstitial and one
// rewarded ad loaded by retrying on a fixed 3-second tick (no back-off), shows
// them for the facade, and turns the network's events into the per-kind
// AdsState machine.
//
// The network's events may come on its own threads. Their handlers only store
// whole values (the three states, the reward flag, the initialized flag) in
// atomics shared with the frame update; the failure messages wait in a small
// locked mailbox for the frame update to log them, because the log belongs to
// the main thread. The rewarded completion action therefore always runs on
// the main thread, in the first frame update after the earned event.
//
// Each rewarded ad object grants at most one reward: a repeated earned event
// of the same object is not a second reward. Earned events of a superseded
// object (one a later load replaced) still count; every other event of a
// superseded object acts like the current object's, as the engine never
// tells them apart.
//
// A superseded object is not kept: the engine drops its reference when a load
// replaces it, and the network frees it once it has no events left to raise.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/MobileAdsClient.h"
#include "services/ads/AdsState.h"

namespace longbar {

class AdmobEngine final : public eng::Behaviour {
    LB_COMPONENT(AdmobEngine)

  public:
    static constexpr float kReloadSeconds = 3.0f;

    // From the ads configuration at start, unless set before.
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardedAdId;

    AdmobEngine();
    ~AdmobEngine() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The design's names, kept as they stand.
    // NOLINTBEGIN(readability-identifier-naming)
    bool showRewardedAd(std::function<void()> rewardedComlete);
    bool showInterstitialAd();
    bool showBanner();
    bool hideBanner();

    AdsState bannerState() const;
    AdsState interstitialState() const;
    AdsState rewardedState() const;
    bool adMobInited() const;

    const AdRequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    // NOLINTEND(readability-identifier-naming)

  private:
    // What the network's threads and the frame update share. Held by every
    // handler, so a late event after the engine is gone lands here harmlessly.
    struct Shared {
        std::atomic<bool> adMobInited{false};
        std::atomic<AdsState> bannerState{AdsState::None};
        std::atomic<AdsState> interstitialState{AdsState::None};
        std::atomic<AdsState> rewardedState{AdsState::None};
        std::atomic<bool> GiveReward{false};
        // The facade's banner wish, read by the banner-loaded handler.
        std::shared_ptr<const std::atomic<bool>> showBanner;
        std::mutex failuresLock;
        std::vector<std::string> failures;
    };

    void LoadBanner();
    void LoadInterstitial();
    void LoadRewarded();
    void LogFailures();
    MobileAdEvents::FailedToLoad FailureHandler(std::atomic<AdsState> Shared::*state);
    void TraceRequest(AdFormat format, const std::string& adUnitId);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<MobileAd> bannerView_;
    std::shared_ptr<MobileAd> interstitial_;
    std::shared_ptr<MobileAd> rewardedAd_;
    AdRequest bannerRequest_;
    AdRequest interstitialRequest_;
    AdRequest rewardedRequest_;
    AdRequestConfiguration requestConfiguration_;
    std::function<void()> rewardedComlete_;
    std::vector<std::string> failureScratch_;
    float updateTimer_ = kReloadSeconds;
    int requests_ = 0;
    bool initLogged_ = false;
};

}  // namespace longbar
