#pragma once
// The notification service kept on the device: the registered channels and
// the pending notifications live in one JSON file in the data folder
// (notifications.json), rewritten whole and atomically. The game makes its
// calls in runs (cancel all, a channel, a series of sends), so the calls are
// gathered and written once by Flush: the host flushes at the end of every
// frame, the caller when the game goes to the background or quits, and the
// client itself when it is destroyed; what a killed game had scheduled before
// then is still there for the next start. A flush that would leave the
// document as it stands writes nothing. Each call is a trace event at once
// ("notification_channel_delete", "notification_channel", "notification_cancel_all",
// "notification_send"), so a headless run shows what would have been on the device.
//
// With no file the client keeps its state in memory only. A file that cannot
// be read is logged and replaced at the next write.
//
// The game schedules its series when it goes to the background, which may be
// in the middle of a level: with the room made beforehand (Reserve), a
// series sent after a cancel copies into the storage of the last one, and
// its flush writes the document into a kept buffer, so none of it allocates.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/NotificationClient.h"

namespace longbar {

class LocalNotificationClient final : public NotificationClient {
  public:
    static constexpr const char* kFileName = "notifications.json";

    struct Pending {
        int id = 0;
        std::string channelId;
        Notification notification;
        bool operator==(const Pending&) const = default;
    };

    explicit LocalNotificationClient(std::filesystem::path file = {});
    // Writes what the calls since the last flush changed.
    ~LocalNotificationClient() override;
    LocalNotificationClient(const LocalNotificationClient&) = delete;
    LocalNotificationClient& operator=(const LocalNotificationClient&) = delete;

    // Called with the file after each write that succeeded (none for a flush
    // that changed nothing): the browser copies it into the page's lasting
    // storage.
    void SetOnWritten(std::function<void(const std::filesystem::path&)> onWritten) {
        onWritten_ = std::move(onWritten);
    }

    bool DeleteChannel(const std::string& channelId) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAllNotifications() override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void Reserve(size_t count, const Notification& longest, std::string_view channelId) override;
    void Flush() override;

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const std::vector<Pending>& PendingNotifications() const { return pending_; }

  private:
    void Load();
    // The document as the file holds it, in `text_`.
    void WriteDocument();

    AtomicFile file_;
    // The file's content as last read or written; empty while there is none.
    std::string written_;
    // The document being flushed; it trades places with `written_` once on
    // the disk, so both keep their room.
    std::string text_;
    std::function<void(const std::filesystem::path&)> onWritten_;
    std::vector<NotificationChannel> channels_;
    std::vector<Pending> pending_;
    // Cancelled notifications, kept for the room their texts hold.
    std::vector<Pending> spare_;
    int nextId_ = 1;
    // A call since the last flush may have changed the document.
    bool unsaved_ = false;
};

}  // namespace longbar
