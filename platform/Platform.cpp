/*
 * Keeps one set of outside clients per engine, in a slot attached to the current engine as an
 * extension. Each getter looks up that slot and returns the installed client, or the slot's own
 * fallback when the pointer is null; each setter overwrites the pointer. Making another engine
 * current therefore switches the clients as well. Some fallbacks do local work, while the ad
 * networks accept calls and never report back.
 */
#include "platform/Platform.h"

#include "engine/core/Engine.h"
#include "platform/LocalClock.h"
#include "platform/LocalNotificationClient.h"
#include "platform/LocalReachability.h"
#include "platform/LocalVibrator.h"
#include "platform/MobileAdsClient.h"
#include "platform/OfflineRemoteConfig.h"
#include "platform/PlacementAdsClient.h"
#include "platform/ProgressionAnalytics.h"
#include "platform/StoreOpener.h"

namespace longbar {

namespace {

// With no client installed, events still reach the trace; nothing is stored.
class TraceOnlyAnalytics final : public ProgressionAnalytics {
  protected:
    void Send(ProgressionStatus, std::string_view) override {}
};

// An ad that drops its handlers and raises no event, so a caller that waits for loaded or closed
// waits forever. It remembers nothing but its format.
class InertAd final : public MobileAd {
  public:
    explicit InertAd(AdFormat format) : format_(format) {}
    AdFormat Format() const override { return format_; }
    void Subscribe(MobileAdEvents) override {}
    void Load(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}

  private:
    AdFormat format_;
};

// A network that is never reached: its initialization never completes, so no
// ad is ever asked for.
class UnreachableMobileAds final : public MobileAdsClient {
  public:
    void SetRequestConfiguration(const AdRequestConfiguration&) override {}
    void Initialize(std::function<void()>) override {}
    // Still returns a real object, so a caller that makes an ad without waiting for initialization
    // gets a non-null pointer.
    std::shared_ptr<MobileAd> MakeBanner(const std::string&, AdSize, AdPosition) override {
        return std::make_shared<InertAd>(AdFormat::Banner);
    }
    std::shared_ptr<MobileAd> MakeInterstitial(const std::string&) override {
        return std::make_shared<InertAd>(AdFormat::Interstitial);
    }
    std::shared_ptr<MobileAd> MakeRewarded(const std::string&) override {
        return std::make_shared<InertAd>(AdFormat::Rewarded);
    }
};

class UnreachablePlacementAds final : public PlacementAdsClient {
  public:
    void AddListener(PlacementAdsListener*) override {}
    void RemoveListener(PlacementAdsListener*) override {}
    void Initialize(const std::string&, bool) override {}
    // Callers have to ask this before Show, which does nothing here and sends no OnAdsFinish to
    // wait for.
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&) override {}
    void HideBanner(bool) override {}
};

// The clients an engine's game code talks to: the installed ones, or local
// defaults of that engine's own.
struct PlatformSlot final : eng::Extension {
    // The pointers are installed clients that the slot does not own, and null selects the
    // fallback. The fallbacks are members, so going back to one finds it with the state it had
    // before.
    ProgressionAnalytics* analytics = nullptr;
    Vibrator* vibrator = nullptr;
    NotificationClient* notifications = nullptr;
    LocalClock* clock = nullptr;
    RemoteConfigClient* remoteConfig = nullptr;
    Reachability* reachability = nullptr;
    StoreOpener* store = nullptr;
    RecordingStoreOpener fallbackStore;
    TraceOnlyAnalytics fallbackAnalytics;
    OfflineRemoteConfig fallbackRemoteConfig;
    LocalVibrator fallbackVibrator;
    LocalNotificationClient fallbackNotifications;
    DeviceClock fallbackClock;
    LocalReachability fallbackReachability;
    MobileAdsClient* mobileAds = nullptr;
    PlacementAdsClient* placementAds = nullptr;
    UnreachableMobileAds fallbackMobileAds;
    UnreachablePlacementAds fallbackPlacementAds;
};

// Uses Current() and not CurrentOrNull(), so the getters and setters below need a current engine,
// unlike the tracing code that skips its work without one.
PlatformSlot& Slot() {
    return eng::Engine::Current().Ext<PlatformSlot>();
}

}  // namespace

ProgressionAnalytics& Platform::Analytics() {
    PlatformSlot& slot = Slot();
    // The choice is made on each call: a client installed later is seen by the next call, while a
    // reference kept from an earlier one still points to the old client.
    return slot.analytics ? *slot.analytics : slot.fallbackAnalytics;
}

void Platform::SetProgressionAnalytics(ProgressionAnalytics* client) {
    // Only the pointer changes: the old client is not told, and the new one is not initialized
    // here.
    Slot().analytics = client;
}

RemoteConfigClient& Platform::RemoteConfig() {
    PlatformSlot& slot = Slot();
    return slot.remoteConfig ? *slot.remoteConfig : slot.fallbackRemoteConfig;
}

void Platform::SetRemoteConfig(RemoteConfigClient* client) {
    Slot().remoteConfig = client;
}

Vibrator& Platform::GetVibrator() {
    PlatformSlot& slot = Slot();
    return slot.vibrator ? *slot.vibrator : slot.fallbackVibrator;
}

void Platform::SetVibrator(Vibrator* vibrator) {
    Slot().vibrator = vibrator;
}

NotificationClient& Platform::Notifications() {
    PlatformSlot& slot = Slot();
    return slot.notifications ? *slot.notifications : slot.fallbackNotifications;
}

void Platform::SetNotificationClient(NotificationClient* client) {
    Slot().notifications = client;
}

LocalClock& Platform::Clock() {
    PlatformSlot& slot = Slot();
    return slot.clock ? *slot.clock : slot.fallbackClock;
}

void Platform::SetClock(LocalClock* clock) {
    Slot().clock = clock;
}

Reachability& Platform::GetReachability() {
    PlatformSlot& slot = Slot();
    return slot.reachability ? *slot.reachability : slot.fallbackReachability;
}

void Platform::SetReachability(Reachability* reachability) {
    Slot().reachability = reachability;
}

MobileAdsClient& Platform::MobileAds() {
    PlatformSlot& slot = Slot();
    return slot.mobileAds ? *slot.mobileAds : slot.fallbackMobileAds;
}

void Platform::SetMobileAds(MobileAdsClient* client) {
    // A callback given to the fallback's Initialize has been dropped, so a network installed
    // afterwards needs its own Initialize call before it reports anything.
    Slot().mobileAds = client;
}

PlacementAdsClient& Platform::PlacementAds() {
    PlatformSlot& slot = Slot();
    return slot.placementAds ? *slot.placementAds : slot.fallbackPlacementAds;
}

void Platform::SetPlacementAds(PlacementAdsClient* client) {
    Slot().placementAds = client;
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enum, such as a cast integer. Leaving out a default case
    // lets the compiler warn when a new format has no name.
    return "?";
}

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "?";
}

}  // namespace longbar

namespace longbar {

StoreOpener& Platform::Store() {
    PlatformSlot& slot = Slot();
    return slot.store ? *slot.store : slot.fallbackStore;
}

void Platform::SetStoreOpener(StoreOpener* opener) {
    // The slot keeps the bare pointer and Store() tests it only for null, so the opener has to
    // stay alive until it is replaced.
    Slot().store = opener;
}

}  // namespace longbar
