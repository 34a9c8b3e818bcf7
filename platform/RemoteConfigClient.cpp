/*
 * Holds remote configuration as fetched, active and default values, and reports what happens to
 * them. StoreFetched parks a document, ActivateFetched promotes it, and GetValue looks in the
 * active values before the defaults. The mutex guards these values, the collecting flag and the
 * queue of notes, but not the analytics file. Note only queues; SetDefaults, GetValue and LogEvent
 * call DeliverNotes, which sends the queue to the trace.
 */
#include "platform/RemoteConfigClient.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace longbar {

using nlohmann::json;

std::string_view TaskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Completed:
            return "completed";
        case TaskStatus::Canceled:
            return "canceled";
        case TaskStatus::Faulted:
            return "faulted";
    }
    return "faulted";
}

RemoteValue::RemoteValue(const json& value) {
    if (value.is_string()) {
        text_ = value.get<std::string>();
        int64_t n = 0;
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), n);
        // Only text that is an integer from end to end counts: "42" gives 42, while "42px", " 42"
        // and "4.5" leave number_ untouched.
        if (error == std::errc() && end == text_.data() + text_.size()) number_ = n;
        return;
    }
    if (value.is_null()) return;
    text_ = value.dump();
    if (value.is_number_unsigned()) {
        // Past the signed range the bits are kept, as a cast would.
        number_ = static_cast<int64_t>(value.get<uint64_t>());
    } else if (value.is_number_integer()) {
        number_ = value.get<int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        constexpr double kLimit = 9.2e18;  // inside int64's range
        // Casting a double that int64_t cannot hold is undefined, so NaN, infinities and huge
        // values leave number_ untouched. Others lose their fraction: 2.9 becomes 2 and -2.9
        // becomes -2.
        if (std::isfinite(d) && std::fabs(d) < kLimit) number_ = static_cast<int64_t>(d);
    } else if (value.is_boolean()) {
        number_ = value.get<bool>() ? 1 : 0;
    }
}

RemoteConfigClient::RemoteConfigClient(std::string analyticsFile)
    : analyticsFile_(std::move(analyticsFile)) {}

RemoteConfigClient::~RemoteConfigClient() {
    if (analytics_) std::fclose(analytics_);
}

void RemoteConfigClient::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        collecting_ = enabled;
    }
    Note("analytics_collection", {{"enabled", enabled}});
}

void RemoteConfigClient::SetDefaults(const std::map<std::string, json>& defaults) {
    {
        std::lock_guard lock(mutex_);
        defaults_.clear();
        for (const auto& [key, value] : defaults) defaults_.emplace(key, value);
    }
    json keys = json::array();
    for (const auto& entry : defaults) keys.push_back(entry.first);
    Note("remote_defaults", {{"keys", std::move(keys)}});
    DeliverNotes();
}

bool RemoteConfigClient::ActivateFetched() {
    json activated;
    {
        std::lock_guard lock(mutex_);
        // Null means no document is waiting, so a second call without a new fetch returns false
        // and leaves the active values alone.
        if (fetched_.is_null()) return false;
        active_ = std::move(fetched_);
        fetched_ = nullptr;
        activated = active_;
    }
    // Works on a copy with the mutex released, so it can call methods that take the lock, such as
    // SetActive.
    Activated(activated);
    Note("remote_activate", {{"keys", activated.size()}});
    return true;
}

RemoteValue RemoteConfigClient::GetValue(std::string_view key) {
    DeliverNotes();
    std::lock_guard lock(mutex_);
    // A key that is present wins even when its value is null, so a null in the active document
    // hides the default.
    if (auto it = active_.find(key); it != active_.end()) return RemoteValue(*it);
    if (auto it = defaults_.find(key); it != defaults_.end()) return RemoteValue(it->second);
    return RemoteValue();
}

void RemoteConfigClient::LogEvent(std::string_view name,
                                  const std::vector<AnalyticsParameter>& parameters) {
    DeliverNotes();
    json params = json::object();
    for (const AnalyticsParameter& p : parameters) params[p.name] = p.value;
    bool collecting = false;
    {
        std::lock_guard lock(mutex_);
        collecting = collecting_;
    }
    // With collection off the event is seen in the trace but not kept.
    if (collecting) WriteAnalyticsLine({{"event", std::string(name)}, {"params", params}});
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("analytics", "name", std::string(name), "params", params,
                                "collected", collecting);
    }
}

void RemoteConfigClient::DeliverNotes() {
    // A cheap test without the lock, since GetValue comes here on each call. A note that just
    // misses it stays queued for a later call.
    if (!notesWaiting_.load(std::memory_order_acquire)) return;
    std::vector<std::pair<std::string, json>> notes;
    {
        std::lock_guard lock(mutex_);
        // Cleared under the same lock that Note holds when setting it, so a note added after the
        // swap raises the flag again and is not lost.
        notesWaiting_.store(false, std::memory_order_relaxed);
        notes.swap(notes_);
    }
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    for (auto& [kind, fields] : notes) {
        if (kind == "analytics_collection") {
            // A collection switch goes to the file too, even when it turns collection off; other
            // notes go to the trace only.
            WriteAnalyticsLine({{"event", kind}, {"enabled", fields["enabled"]}});
        }
        if (engine) engine->GetTrace().Send(kind, std::move(fields));
    }
}

void RemoteConfigClient::StoreFetched(json document) {
    std::lock_guard lock(mutex_);
    fetched_ = std::move(document);
}

void RemoteConfigClient::SetActive(json values) {
    std::lock_guard lock(mutex_);
    active_ = std::move(values);
}

void RemoteConfigClient::Note(std::string kind, json fields) {
    std::lock_guard lock(mutex_);
    notes_.emplace_back(std::move(kind), std::move(fields));
    notesWaiting_.store(true, std::memory_order_release);
}

void RemoteConfigClient::WriteAnalyticsLine(const json& line) {
    if (analyticsFile_.empty()) return;
    if (!analytics_) {
        analytics_ = std::fopen(analyticsFile_.c_str(), "a");
        if (!analytics_) {
            // Analytics is never the player's problem: say it once and go on.
            eng::Log::Error("Analytics: cannot open " + analyticsFile_);
            // With the path empty, later lines return at the top, so the failed open is not tried
            // again for each event.
            analyticsFile_.clear();
            return;
        }
    }
    json stamped = line;
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) stamped["t"] = engine->Clock().time;
    const std::string text = stamped.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), analytics_);
    std::fflush(analytics_);
}

}  // namespace longbar
