#pragma once
// The remote-configuration and analytics client: the calls the remote value
// manager makes, and nothing else.
//
//   CheckAndFixDependenciesAsync  completes once, on a thread of the client's
//                                 choice, with a final status
//   SetAnalyticsCollectionEnabled the analytics switch; callable from any thread
//   SetDefaults                   key -> default; answers for keys not fetched
//   FetchAsync                    completes once, on a thread of the client's
//                                 choice; expiration 0 always asks the service
//   ActivateFetched               fetched values become the current ones; any thread
//   GetValue                      the current value, as text and as a 64-bit integer
//   LogEvent                      an analytics event with its parameters
//
// A continuation runs on the client's own thread: it may only hand work over
// (a locked queue), never touch game state. Values, defaults and the switch
// are kept here under one lock, so the worker-side calls are safe.
//
// Every analytics call and every finished step is also a trace event and, for
// analytics, a JSON line in the sink (analytics.jsonl in the data folder).
// What happens on a worker is noted and delivered on the main thread, at its
// next call into the client or at DeliverNotes, which the host calls each
// frame: the trace and the engine are main-thread only.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace longbar {

// How an asynchronous step ended: ran to completion, was cancelled, or ended
// with an exception (`error` says which).
enum class TaskStatus { Completed, Canceled, Faulted };

struct TaskOutcome {
    TaskStatus status = TaskStatus::Completed;
    std::string error;
};

using TaskContinuation = std::function<void(const TaskOutcome&)>;

std::string_view TaskStatusName(TaskStatus status);

// A remote value as the service answers it. A key with neither a fetched
// value nor a default answers "" and 0.
class RemoteValue {
  public:
    RemoteValue() = default;
    // Text: a string as it stands, anything else as its JSON text. Integer:
    // a number (a fraction truncated), or a string holding a whole number.
    explicit RemoteValue(const nlohmann::json& value);

    const std::string& StringValue() const { return text_; }
    int64_t LongValue() const { return number_; }

  private:
    std::string text_;
    int64_t number_ = 0;
};

struct AnalyticsParameter {
    std::string name;
    nlohmann::json value;
};

class RemoteConfigClient {
  public:
    // The predefined parameter for an event's single value.
    static constexpr std::string_view kParameterValue = "value";

    // `analyticsFile` empty: events only reach the trace.
    explicit RemoteConfigClient(std::string analyticsFile = {});
    virtual ~RemoteConfigClient();
    RemoteConfigClient(const RemoteConfigClient&) = delete;
    RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

    virtual void CheckAndFixDependenciesAsync(TaskContinuation then) = 0;
    virtual void FetchAsync(double cacheExpirationSeconds, TaskContinuation then) = 0;

    void SetAnalyticsCollectionEnabled(bool enabled);
    void SetDefaults(const std::map<std::string, nlohmann::json>& defaults);
    // False when there was nothing new to activate.
    bool ActivateFetched();
    RemoteValue GetValue(std::string_view key);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

    // Main thread: what the workers noted goes to the trace and the sink.
    // With nothing noted it reads one flag and takes no lock.
    void DeliverNotes();
    // Main thread, between frames: waits for the client's work that needs no
    // network (the dependency check, a fetch with no URL or of a file) to end,
    // so that it lands in the same frame on every run and a headless trace
    // replays exactly. Never waits on a server.
    virtual void SettleLocalWork() {}

  protected:
    // A finished fetch's document (an object of key -> value), waiting for
    // activation. Any thread.
    void StoreFetched(nlohmann::json document);
    // What is current after an activation: kept by a client that persists it.
    virtual void Activated(const nlohmann::json& /*values*/) {}
    void SetActive(nlohmann::json values);
    // A trace event ("kind", fields) to deliver on the main thread. Any thread.
    void Note(std::string kind, nlohmann::json fields);

  private:
    void WriteAnalyticsLine(const nlohmann::json& line);

    std::mutex mutex_;
    std::map<std::string, nlohmann::json, std::less<>> defaults_;
    nlohmann::json fetched_;  // null: nothing waiting
    nlohmann::json active_ = nlohmann::json::object();
    bool collecting_ = false;
    std::vector<std::pair<std::string, nlohmann::json>> notes_;
    // Set with the first note after a delivery, so a frame with nothing to
    // deliver takes no lock.
    std::atomic<bool> notesWaiting_{false};

    std::string analyticsFile_;
    std::FILE* analytics_ = nullptr;  // main thread only
};

}  // namespace longbar
