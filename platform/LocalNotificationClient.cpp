#include "platform/LocalNotificationClient.h"

#include <algorithm>
#include <charconv>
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

// How many continuation bytes a UTF-8 lead byte takes, and the range the first
// of them must fall in (which keeps out overlong forms, surrogates and code
// points past U+10FFFF); 0 for a byte no sequence may start with.
struct Utf8Lead {
    int follow;
    unsigned char low;
    unsigned char high;
};

Utf8Lead LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

void AppendEscaped(std::string& out, char ch) {
    switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(ch >> 4) & 0xF];
                out += kHex[ch & 0xF];
            } else {
                out += ch;
            }
    }
}

// The document's text, written by hand into a kept buffer but exactly as the
// JSON library's dump(2) writes the same document (keys in name order, two
// spaces a level, "[]" for an empty list), so files from before read and
// compare the same.
//
// A text that is not valid UTF-8 (a title cut in the middle of a character,
// say) must not make the file one the next start cannot read, so each broken
// sequence is written as U+FFFD, the way the JSON library's replacing dump
// does: a byte that broke a sequence is read again as the start of the next.
void AppendString(std::string& out, std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            AppendEscaped(out, text[i]);
            ++i;
            continue;
        }
        const Utf8Lead want = LeadOf(lead);
        if (want.follow == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t end = i + 1;
        int taken = 0;
        while (taken < want.follow && end < text.size()) {
            const auto next = static_cast<unsigned char>(text[end]);
            const unsigned char low = taken == 0 ? want.low : 0x80;
            const unsigned char high = taken == 0 ? want.high : 0xBF;
            if (next < low || next > high) break;
            ++taken;
            ++end;
        }
        if (taken == want.follow) {
            out.append(text.substr(i, end - i));
        } else {
            out += kReplacement;
        }
        i = end;
    }
    out += '"';
}

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// `"name": ` at the indent of a field of an entry of a list.
void AppendKey(std::string& out, std::string_view name, bool first) {
    out += first ? "\n      \"" : ",\n      \"";
    out += name;
    out += "\": ";
}

// Bytes a string takes in the document at most: every byte escaped as \u00XX.
size_t MostBytes(std::string_view text) {
    return 2 + 6 * text.size();
}

}  // namespace

LocalNotificationClient::LocalNotificationClient(std::filesystem::path file)
    : file_(std::move(file)) {
    if (!file_.Path().empty()) Load();
}

LocalNotificationClient::~LocalNotificationClient() {
    Flush();
}

void LocalNotificationClient::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_.Path(), ec)) return;
    std::ifstream in(file_.Path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    written_ = text.str();
    const nlohmann::json doc = nlohmann::json::parse(written_, nullptr, false);
    auto refuse = [&](const std::string& why) {
        channels_.clear();
        pending_.clear();
        eng::Log::Error("Notifications: " + file_.Path().string() + " is not readable (" + why +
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

void LocalNotificationClient::WriteDocument() {
    std::string& out = text_;
    out.clear();
    out += "{\n  \"channels\": ";
    if (channels_.empty()) out += "[]";
    for (size_t i = 0; i < channels_.size(); ++i) {
        const NotificationChannel& c = channels_[i];
        out += i == 0 ? "[\n    {" : ",\n    {";
        AppendKey(out, "description", true);
        AppendString(out, c.description);
        AppendKey(out, "id", false);
        AppendString(out, c.id);
        AppendKey(out, "importance", false);
        AppendNumber(out, static_cast<int>(c.importance));
        AppendKey(out, "name", false);
        AppendString(out, c.name);
        out += "\n    }";
        if (i + 1 == channels_.size()) out += "\n  ]";
    }
    out += ",\n  \"nextId\": ";
    AppendNumber(out, nextId_);
    out += ",\n  \"pending\": ";
    if (pending_.empty()) out += "[]";
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        const Notification& n = p.notification;
        char fireTime[kFormatLocalSize];
        const size_t fireTimeSize = FormatLocal(n.fireTime, fireTime);
        out += i == 0 ? "[\n    {" : ",\n    {";
        AppendKey(out, "channel", true);
        AppendString(out, p.channelId);
        // The wall time for people, the moment for programs.
        AppendKey(out, "fireTime", false);
        AppendString(out, std::string_view(fireTime, fireTimeSize));
        AppendKey(out, "fireUnix", false);
        AppendNumber(out, UnixSeconds(n.fireTime));
        AppendKey(out, "id", false);
        AppendNumber(out, p.id);
        AppendKey(out, "largeIcon", false);
        AppendString(out, n.largeIcon);
        AppendKey(out, "smallIcon", false);
        AppendString(out, n.smallIcon);
        AppendKey(out, "text", false);
        AppendString(out, n.text);
        AppendKey(out, "title", false);
        AppendString(out, n.title);
        out += "\n    }";
        if (i + 1 == pending_.size()) out += "\n  ]";
    }
    out += "\n}\n";
}

void LocalNotificationClient::Flush() {
    if (!unsaved_) return;
    unsaved_ = false;
    if (file_.Path().empty()) return;
    WriteDocument();
    // The file already says this: rewriting it would only cost its syncs.
    if (text_ == written_) return;
    std::string error;
    if (!file_.Write(text_, error)) {
        eng::Log::Error("Notifications: " + error);
        return;
    }
    written_.swap(text_);
    if (onWritten_) onWritten_(file_.Path());
}

void LocalNotificationClient::Reserve(size_t count, const Notification& longest,
                                      std::string_view channelId) {
    const auto roomy = [&](Pending& p) {
        p.channelId.reserve(channelId.size());
        p.notification.title.reserve(longest.title.size());
        p.notification.text.reserve(longest.text.size());
        p.notification.smallIcon.reserve(longest.smallIcon.size());
        p.notification.largeIcon.reserve(longest.largeIcon.size());
    };
    for (Pending& p : pending_) roomy(p);
    for (Pending& p : spare_) roomy(p);
    while (pending_.size() + spare_.size() < count) roomy(spare_.emplace_back());
    const size_t slots = pending_.size() + spare_.size();
    pending_.reserve(slots);
    spare_.reserve(slots);
    // The document with every slot pending: what is there now and as much
    // again for each slot, each of its fields at its longest.
    const size_t perEntry = 300 + MostBytes(channelId) + MostBytes(longest.title) +
                            MostBytes(longest.text) + MostBytes(longest.smallIcon) +
                            MostBytes(longest.largeIcon);
    WriteDocument();
    const size_t room = text_.size() + slots * perEntry;
    text_.reserve(room);
    written_.reserve(room);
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
        trace->Emit("notification_channel", "id", channel.id, "name", channel.name, "description",
                    channel.description, "importance", static_cast<int>(channel.importance));
    }
}

void LocalNotificationClient::CancelAllNotifications() {
    const size_t cancelled = pending_.size();
    for (Pending& p : pending_) spare_.push_back(std::move(p));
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
    // Into a cancelled one's storage when there is one: assigned, its
    // strings keep their room.
    Pending pending;
    if (!spare_.empty()) {
        pending = std::move(spare_.back());
        spare_.pop_back();
    }
    pending.id = nextId_++;
    pending.channelId = channelId;
    pending.notification = notification;
    pending_.push_back(std::move(pending));
    unsaved_ = true;
    const Pending& sent = pending_.back();
    if (eng::Trace* trace = TraceOrNull()) {
        const Notification& n = sent.notification;
        char fireTime[kFormatLocalSize];
        const std::string_view fireText(fireTime, FormatLocal(n.fireTime, fireTime));
        // The wall time for people, the moment for programs.
        trace->Emit("notification_send", "id", sent.id, "channel", sent.channelId, "title", n.title,
                    "text", n.text, "smallIcon", n.smallIcon, "largeIcon", n.largeIcon, "fireTime",
                    fireText, "fireUnix", UnixSeconds(n.fireTime));
    }
    return sent.id;
}

}  // namespace longbar
