#include "services/notifications/LocalNotificationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/NotificationClient.h"
#include "platform/Platform.h"

namespace longbar {

eng::Ref<LocalNotificationManager> LocalNotificationManager::instance;

void LocalNotificationManager::Visit(eng::FieldVisitor& v) {
    v.Field("channelName", channelName);
    v.Field("isNative", isNative);
    v.Field("localNotifications", localNotifications);
    v.Field("startClock", startClock);
    v.Field("minuteRange", minuteRange);
    v.Field("startDiff_tillClock", startDiff_tillClock);
}

void LocalNotificationManager::Awake() {
    if (!instance) instance = this;
    // The boot scene goes after two seconds; the reminders are for the whole
    // run.
    engine().KeepAcrossLoads(gameObject());
}

void LocalNotificationManager::Start() {
    NotificationClient& client = Platform::Notifications();
    // Deleted first so that a channel changed in the data since the last run
    // is registered as it now stands; there may be none to delete.
    client.DeleteChannel(ChannelId());
    client.RegisterChannel({ChannelId(), channelName + " Channel", "Local notifications",
                            NotificationImportance::Default});
    client.CancelAllNotifications();
    channel_ = ChannelId();
    Notification longest;
    for (const LocalNotificationData& entry : localNotifications) {
        if (entry.title.size() > longest.title.size()) longest.title = entry.title;
        if (entry.content.size() > longest.text.size()) longest.text = entry.content;
    }
    longest.smallIcon = kSmallIcon;
    longest.largeIcon = kLargeIcon;
    outgoing_.title.reserve(longest.title.size());
    outgoing_.text.reserve(longest.text.size());
    client.Reserve(localNotifications.size(), longest, channel_);
}

// A game in the background may be ended without another frame: the series
// is made lasting before the callback returns.
void LocalNotificationManager::OnApplicationPause(bool paused) {
    NotificationClient& client = Platform::Notifications();
    client.CancelAllNotifications();
    if (paused) SetNotification_ScheduleRetuntion();
    client.Flush();
}

void LocalNotificationManager::OnApplicationQuit() {
    NotificationClient& client = Platform::Notifications();
    client.CancelAllNotifications();
    SetNotification_ScheduleRetuntion();
    client.Flush();
}

void LocalNotificationManager::SetNotification_ScheduleRetuntion() {
    const WallTime now = Platform::Clock().Now();
    const LocalDateTime today = ToLocal(now);
    const int d = startClock - today.hour;
    const int extraDays = d <= startDiff_tillClock ? 1 : 0;
    const int m = engine().Rng().Range(0, minuteRange + 1);
    // On the calendar, not as now + hours: a day with a daylight-saving
    // change has 23 or 25 hours, and adding 24 of them would land an hour
    // off the authored time of day.
    LocalDateTime at{today.year, today.month, today.day + extraDays, startClock, m, today.second};
    const WallTime::duration fraction = now - std::chrono::floor<std::chrono::seconds>(now);
    for (const LocalNotificationData& entry : localNotifications) {
        LocalDateTime fire = at;
        fire.hour += entry.delayInHour;
        ScheduleLocalNotification_Date(entry.title, entry.content, FromLocal(fire) + fraction);
    }
}

void LocalNotificationManager::ScheduleLocalNotification_Date(std::string_view titleString,
                                                              std::string_view bodyString,
                                                              WallTime targetDate) {
    if (isNative) {
        ReverseCharacters(titleString, outgoing_.title);
        ReverseCharacters(bodyString, outgoing_.text);
    } else {
        outgoing_.title.assign(titleString);
        outgoing_.text.assign(bodyString);
    }
    outgoing_.smallIcon = kSmallIcon;
    outgoing_.largeIcon = kLargeIcon;
    outgoing_.fireTime = targetDate;
    if (channel_.empty()) channel_ = ChannelId();
    Platform::Notifications().SendNotification(outgoing_, channel_);
}

void LocalNotificationManager::ReverseCharacters(std::string_view text, std::string& out) {
    // The length of the character starting at `i`: its lead byte's count
    // when every continuation byte is there, otherwise 1.
    auto length = [&](size_t i) -> size_t {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
        if (i + n > text.size()) return 1;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
        }
        return n;
    };
    out.resize(text.size());
    size_t end = text.size();
    for (size_t i = 0; i < text.size();) {
        const size_t n = length(i);
        end -= n;
        text.copy(out.data() + end, n, i);
        i += n;
    }
}

}  // namespace longbar
