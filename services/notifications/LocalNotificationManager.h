#pragma once
// Reminders while the player is away. At its first activation the manager
// registers its channel afresh and clears whatever was pending; each time the
// game goes to the background, and when it quits, it schedules a fresh series
// of the authored notifications; coming back to the foreground clears it. So
// at most one series is ever pending.
//
// Every series hangs on one anchor: `startClock`:m of today, or of tomorrow
// when that hour is `startDiff_tillClock` hours away or fewer (or past), with
// m drawn from 0..`minuteRange` and the seconds of now. Each entry fires
// `delayInHour` hours after it. Both are wall times of the local calendar
// (Platform::Clock()), so the anchor's hour and minute hold across a
// daylight-saving change and at month and year ends, and an entry a day
// later fires at the same time of day.
//
// The manager lives in the boot scene and survives scene loads, so it hears
// the application's pause and quit for the whole run. Nothing calls it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/LocalClock.h"
#include "platform/NotificationClient.h"
#include "services/notifications/LocalNotificationData.h"

namespace longbar {

class LocalNotificationManager final : public eng::Behaviour {
    LB_COMPONENT(LocalNotificationManager)

  public:
    static constexpr const char* kSmallIcon = "icon_0";
    static constexpr const char* kLargeIcon = "icon_1";

    // The first manager created while no other is alive; reads as empty once
    // its object is gone.
    static eng::Ref<LocalNotificationManager> instance;

    // ---- authored ------------------------------------------------------------
    std::string channelName;
    bool isNative = false;  // titles and texts are sent with their characters reversed
    std::vector<LocalNotificationData> localNotifications;
    int startClock = 0;  // hour of the day, 0..23
    int minuteRange = 0;
    int startDiff_tillClock = 0;  // hours

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Computes one anchor and sends every entry on it.
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game call it by
    void SetNotification_ScheduleRetuntion();
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game call it by
    void ScheduleLocalNotification_Date(std::string_view titleString, std::string_view bodyString,
                                        WallTime targetDate);

    std::string ChannelId() const { return channelName + "_channel"; }

    // `text` with its characters (code points of its UTF-8) in reverse order,
    // in `out` (not `text`'s own storage); a byte that starts no valid
    // character counts as one.
    static void ReverseCharacters(std::string_view text, std::string& out);

  private:
    // The series goes out when the game goes to the background, maybe in the
    // middle of a level: each notification is written into this one, whose
    // strings, like the client's storage, are given their room at Start.
    Notification outgoing_;
    std::string channel_;
};

}  // namespace longbar
