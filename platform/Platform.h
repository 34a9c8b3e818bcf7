#pragma once
// Where the game finds its outside clients, per engine: the app installs the
// ones it wants on the current engine (local files on the desktop, scripted
// ones in tests); until then a local default of that engine's own is used, so
// game code never meets a missing client. The caller keeps ownership of what
// it installs and must uninstall it (Set...(nullptr)) before destroying it, or
// destroy the engine first. Needs a current engine.

namespace longbar {

class LocalClock;
class NotificationClient;
class MobileAdsClient;
class PlacementAdsClient;
class ProgressionAnalytics;
class RemoteConfigClient;
class Reachability;
class StoreOpener;
class Vibrator;

class Platform {
  public:
    static ProgressionAnalytics& Analytics();
    static void SetProgressionAnalytics(ProgressionAnalytics* client);

    // The remote-config and analytics client; the local default fails every
    // fetch and keeps analytics in the trace only.
    static RemoteConfigClient& RemoteConfig();
    static void SetRemoteConfig(RemoteConfigClient* client);

    static Vibrator& GetVibrator();
    static void SetVibrator(Vibrator* vibrator);

    // Default: a local client that keeps its state in memory only.
    static NotificationClient& Notifications();
    static void SetNotificationClient(NotificationClient* client);

    // The device's local date and time (see LocalClock.h). Default: the
    // machine's clock.
    static LocalClock& Clock();
    static void SetClock(LocalClock* clock);

    static Reachability& GetReachability();
    static void SetReachability(Reachability* reachability);

    // Opens the store page. Default: a recording opener that opens nothing.
    static StoreOpener& Store();
    static void SetStoreOpener(StoreOpener* opener);

    // The two ad networks. Their defaults never fill: the first never
    // finishes initializing, the second never has a placement ready.
    static MobileAdsClient& MobileAds();
    static void SetMobileAds(MobileAdsClient* client);
    static PlacementAdsClient& PlacementAds();
    static void SetPlacementAds(PlacementAdsClient* client);
};

}  // namespace longbar
