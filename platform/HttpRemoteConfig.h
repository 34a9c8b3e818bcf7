#pragma once
// The remote-config client of the native builds: fetches one JSON document
// (an object of key -> number, text or JSON value) from a URL with libcurl
// (http://, https://, file://). The dependency check and every fetch run on a
// worker thread the client owns and joins when it goes, and their
// continuations run there.
//
// A fetch gives up after the timeout (a server that accepts and never answers
// ends it as failed); Cancel() or the client's end wakes curl's wait and
// aborts the transfer at once, so shutdown never waits for the network. The
// activated values are kept in the data folder (remote-config.json, written
// whole) and are the current ones of the next run until a fetch replaces them.
//
// A host that calls SettleLocalWork at each frame's start paces the client:
// a job posted during a frame starts at the next frame's start, and the work
// that needs no server ends before that frame runs. A frame with nothing
// posted or running reads one atomic count and touches no lock, condition
// variable or thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/RemoteConfigClient.h"
#include "platform/RemoteConfigSettings.h"

namespace longbar {

class HttpRemoteConfig final : public RemoteConfigClient {
  public:
    static constexpr const char* kActivatedFile = "remote-config.json";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    HttpRemoteConfig(RemoteConfigSettings settings, const std::filesystem::path& dataDir);
    ~HttpRemoteConfig() override;

    void CheckAndFixDependenciesAsync(TaskContinuation then) override;
    void FetchAsync(double cacheExpirationSeconds, TaskContinuation then) override;

    // Aborts the fetch in flight (it completes as cancelled) and any queued.
    void Cancel();
    void SettleLocalWork() override;

  protected:
    void Activated(const nlohmann::json& values) override;

  private:
    void Post(std::function<void()> job);
    void Work();
    void SetOnNetwork(bool on);
    TaskOutcome Fetch(uint64_t generation);
    bool Aborted(uint64_t generation) const;
    // Ends curl's wait of the transfer in flight, if any, so that it looks at
    // the abort flags now.
    void WakeTransfer();

    RemoteConfigSettings settings_;
    std::filesystem::path activatedFile_;
    // What the activated file holds, as read at the start or last written.
    std::mutex fileMutex_;
    std::string activatedText_;

    std::mutex jobsMutex_;
    // The worker waits on `jobReady_` for jobs or the end; the settling host
    // waits on `jobEnded_` for the local work to end.
    std::condition_variable jobReady_;
    std::condition_variable jobEnded_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Once a host settles the client between frames, a job posted during a
    // frame waits here for the next frame's start, so that it never ends
    // within the frame that posted it on one run and after it on another.
    bool paced_ = false;
    std::deque<std::function<void()>> nextFrame_;
    // The host's thread only: `paced_` has been set.
    bool settling_ = false;
    // Jobs posted and not yet ended, the running one included: changed under
    // the lock, read without it by the settling host's first look. A job's
    // effects (its notes, what its continuation handed over) happen before
    // its end is counted.
    std::atomic<int> unfinished_{0};
    // Whether the running job is waiting on a server.
    bool onNetwork_ = false;
    // The curl multi handle of the transfer in flight, for WakeTransfer; null
    // between transfers.
    std::mutex transferMutex_;
    void* transfer_ = nullptr;
    // Read by curl's progress callback on the worker: a fetch posted before
    // the latest Cancel() ends as cancelled.
    std::atomic<bool> stopRequested_{false};
    std::atomic<uint64_t> cancelGeneration_{0};
    // Seconds since the client's start of the last good fetch; worker only.
    double lastFetch_ = -1;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::thread worker_;
};

}  // namespace longbar
