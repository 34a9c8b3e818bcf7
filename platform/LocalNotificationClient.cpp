#include "platform/LocalNotificationClient.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/AtomicFile.h"

namespace longbar {

namespace {

eng::Trace* TraceOrNull() {
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    return engine && engine->GetTrace().Enabled() ? &engine->GetTrace() : nullptr;
}

int64_t UnixSeconds(WallTime moment) {
    return std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
}

nlohmann::json ChannelJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", static_cast<int>(c.importance)}};
}

nlohmann::json PendingJson(const LocalNotificationClient::Pending& p) {
    const Notification& n = p.notification;
    return {{"id", p.id},
            {"channel", p.channelId},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            // The wall time for people, the moment for programs.
            {"fireTime", FormatLocal(n.fireTime)},
            {"fireUnix", UnixSeconds(n.fireTime)}};
}

}  // namespace

LocalNotificationClient::LocalNotificationClient(std::filesystem::path file)
    : file_(std::move(file)) {
    if (!file_.empty()) Load();
}

LocalNotificationClient::~LocalNotificationClient() {
    Flush();
}

void LocalNotificationClient::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    written_ = text.str();
    const nlohmann::json doc = nlohmann::json::parse(written_, nullptr, false);
    auto refuse = [&](const std::string& why) {
        channels_.clear();
        pending_.clear();
        eng::Log::Error("Notifications: " + file_.string() + " is not readable (" + why +
                        "); starting with no channel and nothing pending");
    };
    if (!doc.is_object()) {
        refuse("not a JSON object");
        return;
    }
    try {
        for (const auto& c : doc.at("channels")) {
            channels_.push_back(
                {c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                 c.at("description").get<std::string>(),
                 static_cast<NotificationImportance>(c.at("importance").get<int>())});
        }
        for (const auto& p : doc.at("pending")) {
            Pending pending;
            pending.id = p.at("id").get<int>();
            pending.channelId = p.at("channel").get<std::string>();
            pending.notification = {
                p.at("title").get<std::string>(), p.at("text").get<std::string>(),
                p.at("smallIcon").get<std::string>(), p.at("largeIcon").get<std::string>(),
                WallTime(std::chrono::seconds(p.at("fireUnix").get<int64_t>()))};
            nextId_ = std::max(nextId_, pending.id + 1);
            pending_.push_back(std::move(pending));
        }
        nextId_ = std::max(nextId_, doc.value("nextId", 1));
    } catch (const nlohmann::json::exception& e) {
        refuse(e.what());
    }
}

void LocalNotificationClient::Flush() {
    if (!unsaved_) return;
    unsaved_ = false;
    if (file_.empty()) return;
    nlohmann::json doc = {{"channels", nlohmann::json::array()},
                          {"pending", nlohmann::json::array()},
                          {"nextId", nextId_}};
    for (const NotificationChannel& c : channels_) doc["channels"].push_back(ChannelJson(c));
    for (const Pending& p : pending_) doc["pending"].push_back(PendingJson(p));
    std::string text = doc.dump(2) + "\n";
    // The file already says this: rewriting it would only cost its syncs.
    if (text == written_) return;
    std::string error;
    if (!WriteFileAtomically(file_, text, error)) {
        eng::Log::Error("Notifications: " + error);
        return;
    }
    written_ = std::move(text);
    if (onWritten_) onWritten_(file_);
}

bool LocalNotificationClient::DeleteChannel(const std::string& channelId) {
    const auto found =
        std::find_if(channels_.begin(), channels_.end(),
                     [&](const NotificationChannel& c) { return c.id == channelId; });
    const bool existed = found != channels_.end();
    if (existed) {
        channels_.erase(found);
        unsaved_ = true;
    }
    if (eng::Trace* trace = TraceOrNull()) {
        trace->Emit("notification_channel_delete", "id", channelId, "ok", existed);
    }
    return existed;
}

void LocalNotificationClient::RegisterChannel(const NotificationChannel& channel) {
    const auto found =
        std::find_if(channels_.begin(), channels_.end(),
                     [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (found != channels_.end()) {
        *found = channel;
    } else {
        channels_.push_back(channel);
    }
    unsaved_ = true;
    if (eng::Trace* trace = TraceOrNull()) {
        trace->Send("notification_channel", ChannelJson(channel));
    }
}

void LocalNotificationClient::CancelAllNotifications() {
    const size_t cancelled = pending_.size();
    pending_.clear();
    unsaved_ = true;
    if (eng::Trace* trace = TraceOrNull()) {
        trace->Emit("notification_cancel_all", "count", cancelled);
    }
}

int LocalNotificationClient::SendNotification(const Notification& notification,
                                              const std::string& channelId) {
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known) {
        // What the device does too: a notification on a channel it does not
        // have is never shown.
        eng::Log::Error("Notifications: no channel \"" + channelId + "\" for \"" +
                        notification.title + "\"");
        return 0;
    }
    Pending pending{nextId_++, channelId, notification};
    pending_.push_back(pending);
    unsaved_ = true;
    if (eng::Trace* trace = TraceOrNull()) trace->Send("notification_send", PendingJson(pending));
    return pending.id;
}

}  // namespace longbar
