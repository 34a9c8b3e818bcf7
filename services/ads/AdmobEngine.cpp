#include "services/ads/AdmobEngine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "platform/Platform.h"
#include "services/ads/AdsRuntime.h"

namespace longbar {

AdmobEngine::AdmobEngine() : shared_(std::make_shared<Shared>()) {}

AdmobEngine::~AdmobEngine() = default;

// Marked at creation rather than at start: a scene loaded before the first
// frame (a developer's --level) would otherwise take the engine with it.
void AdmobEngine::Awake() {
    engine().KeepAcrossLoads(gameObject());
}

void AdmobEngine::Start() {
    AdsRuntime& runtime = AdsRuntime::Of(engine());
    const AdsConfig& config = runtime.Config(engine());
    if (bannerAdId.empty()) bannerAdId = config.bannerAdId;
    if (interstitialAdId.empty()) interstitialAdId = config.interstitialAdId;
    if (rewardedAdId.empty()) rewardedAdId = config.rewardedAdId;
    shared_->showBanner = runtime.ShowBanner();

    requestConfiguration_.testDeviceIds = config.testDevices;
    MobileAdsClient& network = Platform::MobileAds();
    network.SetRequestConfiguration(requestConfiguration_);
    eng::Log::Info(">>>>>>>> initializing AdMob...");
    // The callback may come on the network's thread: it only raises the flag,
    // and the frame update says so in the log.
    network.Initialize([shared = shared_] { shared->adMobInited.store(true); });
    shared_->GiveReward.store(false);
}

void AdmobEngine::Update() {
    LogFailures();
    if (!shared_->adMobInited.load()) return;
    if (!initLogged_) {
        initLogged_ = true;
        eng::Log::Info(">>>>>>>> AdMob Initialized.");
    }
    updateTimer_ += eng::Time::DeltaTime();
    if (updateTimer_ >= kReloadSeconds) {
        if (shared_->bannerState.load() == AdsState::None) LoadBanner();
        if (shared_->interstitialState.load() == AdsState::None) LoadInterstitial();
        if (shared_->rewardedState.load() == AdsState::None) LoadRewarded();
        updateTimer_ = 0;
    }
    // Taken before the action runs, so a reward reported meanwhile is not
    // cleared unseen; several reports before this frame are one reward.
    if (shared_->GiveReward.exchange(false)) {
        engine().GetTrace().Emit("ad_reward", "format", "rewarded", "action",
                                 static_cast<bool>(rewardedComlete_));
        if (rewardedComlete_) rewardedComlete_();
    }
}

void AdmobEngine::OnDestroy() {
    if (bannerView_) bannerView_->Destroy();
    if (interstitial_) interstitial_->Destroy();
}

void AdmobEngine::LogFailures() {
    {
        std::lock_guard l(shared_->failuresLock);
        if (shared_->failures.empty()) return;
        failureScratch_.swap(shared_->failures);
    }
    for (const std::string& message : failureScratch_) eng::Log::Error(">>>>>>>> " + message);
    failureScratch_.clear();
}

void AdmobEngine::TraceRequest(AdFormat format, const std::string& adUnitId) {
    ++requests_;
    engine().GetTrace().Emit("ad_request", "format", AdFormatName(format), "unit", adUnitId, "n",
                             requests_);
}

// A failed load's message waits for the frame update to log it.
MobileAdEvents::FailedToLoad AdmobEngine::FailureHandler(std::atomic<AdsState> Shared::*state) {
    return [shared = shared_, state](const std::string& message) {
        ((*shared).*state).store(AdsState::None);
        std::lock_guard l(shared->failuresLock);
        shared->failures.push_back(message);
    };
}

void AdmobEngine::LoadBanner() {
    TraceRequest(AdFormat::Banner, bannerAdId);
    // The previous view goes: nothing holds a banner that never loaded, and
    // the network frees it once its events are out.
    bannerView_ = Platform::MobileAds().MakeBanner(bannerAdId, kStandardBanner, AdPosition::Bottom);
    Shared& s = *shared_;
    MobileAdEvents events;
    std::weak_ptr<MobileAd> view = bannerView_;
    events.loaded = [shared = shared_, view] {
        shared->bannerState.store(AdsState::Ready);
        // The one handler that acts: a banner the game does not want now
        // leaves the screen as soon as it is there. It hides the view that
        // raised the event, the only one this handler can name safely from
        // the network's thread.
        if (!shared->showBanner || !shared->showBanner->load()) {
            if (std::shared_ptr<MobileAd> v = view.lock()) v->Hide();
        }
    };
    events.failedToLoad = FailureHandler(&Shared::bannerState);
    bannerView_->Subscribe(std::move(events));
    bannerRequest_ = AdRequest{};
    s.bannerState.store(AdsState::Loading);
    bannerView_->Load(bannerRequest_);
}

void AdmobEngine::LoadInterstitial() {
    TraceRequest(AdFormat::Interstitial, interstitialAdId);
    interstitial_ = Platform::MobileAds().MakeInterstitial(interstitialAdId);
    Shared& s = *shared_;
    MobileAdEvents events;
    events.loaded = [shared = shared_] { shared->interstitialState.store(AdsState::Ready); };
    events.failedToLoad = FailureHandler(&Shared::interstitialState);
    events.closed = [shared = shared_] { shared->interstitialState.store(AdsState::None); };
    interstitial_->Subscribe(std::move(events));
    interstitialRequest_ = AdRequest{};
    s.interstitialState.store(AdsState::Loading);
    interstitial_->Load(interstitialRequest_);
}

void AdmobEngine::LoadRewarded() {
    TraceRequest(AdFormat::Rewarded, rewardedAdId);
    rewardedAd_ = Platform::MobileAds().MakeRewarded(rewardedAdId);
    Shared& s = *shared_;
    MobileAdEvents events;
    events.loaded = [shared = shared_] { shared->rewardedState.store(AdsState::Ready); };
    events.failedToLoad = FailureHandler(&Shared::rewardedState);
    events.failedToShow = [shared = shared_] { shared->rewardedState.store(AdsState::None); };
    // One reward per ad object: a repeated earned event of the same ad is the
    // network saying it twice, not a second reward.
    events.earnedReward = [shared = shared_, granted = std::make_shared<std::atomic<bool>>(false)] {
        shared->rewardedState.store(AdsState::None);
        if (!granted->exchange(true)) shared->GiveReward.store(true);
    };
    events.closed = [shared = shared_] { shared->rewardedState.store(AdsState::None); };
    rewardedAd_->Subscribe(std::move(events));
    rewardedRequest_ = AdRequest{};
    s.rewardedState.store(AdsState::Loading);
    rewardedAd_->Load(rewardedRequest_);
}

bool AdmobEngine::showRewardedAd(std::function<void()> rewardedComlete) {
    const bool ready = shared_->rewardedState.load() == AdsState::Ready && rewardedAd_;
    engine().GetTrace().Emit("ad_show", "format", "rewarded", "shown", ready);
    if (!ready) return false;
    rewardedComlete_ = std::move(rewardedComlete);
    rewardedAd_->Show();
    return true;
}

bool AdmobEngine::showInterstitialAd() {
    const bool ready = shared_->interstitialState.load() == AdsState::Ready && interstitial_;
    engine().GetTrace().Emit("ad_show", "format", "interstitial", "shown", ready);
    if (!ready) return false;
    interstitial_->Show();
    return true;
}

bool AdmobEngine::showBanner() {
    const bool ready = shared_->bannerState.load() == AdsState::Ready && bannerView_;
    engine().GetTrace().Emit("ad_show", "format", "banner", "shown", ready);
    if (!ready) return false;
    bannerView_->Show();
    return true;
}

bool AdmobEngine::hideBanner() {
    const bool ready = shared_->bannerState.load() == AdsState::Ready && bannerView_;
    engine().GetTrace().Emit("ad_hide", "format", "banner", "hidden", ready);
    if (!ready) return false;
    bannerView_->Hide();
    return true;
}

AdsState AdmobEngine::bannerState() const {
    return shared_->bannerState.load();
}

AdsState AdmobEngine::interstitialState() const {
    return shared_->interstitialState.load();
}

AdsState AdmobEngine::rewardedState() const {
    return shared_->rewardedState.load();
}

bool AdmobEngine::adMobInited() const {
    return shared_->adMobInited.load();
}

}  // namespace longbar
