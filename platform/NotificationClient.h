#pragma once
// The device's notification service as the game uses it: channels to send
// on, notifications that fire at a local time (also when the game is not
// running), and one call that removes every notification of the game. The
// game talks only to this interface; the app installs the implementation
// (Platform::SetNotificationClient).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/LocalClock.h"

namespace longbar {

// The service's scale; the values are the service's own.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    WallTime fireTime;
    bool operator==(const Notification&) const = default;
};

class NotificationClient {
  public:
    virtual ~NotificationClient() = default;

    // False when there is no such channel.
    virtual bool DeleteChannel(const std::string& channelId) = 0;
    // Replaces a channel of the same identifier.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Every pending and shown notification of the game.
    virtual void CancelAllNotifications() = 0;
    // The service's identifier for the notification; 0 when it was refused
    // (no such channel).
    virtual int SendNotification(const Notification& notification,
                                 const std::string& channelId) = 0;
    // Room for `count` pending notifications on `channelId` whose texts are
    // no longer than `longest`'s. The game schedules when it goes to the
    // background, in the middle of a level; a service that copies what it is
    // sent makes that storage here instead, ahead of time.
    virtual void Reserve(size_t count, const Notification& longest, std::string_view channelId) {
        (void)count, (void)longest, (void)channelId;
    }
    // Makes every call so far last past the process: called when the game
    // goes to the background or quits. A service that keeps each call at
    // once has nothing to do.
    virtual void Flush() {}
};

}  // namespace longbar
