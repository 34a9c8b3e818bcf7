#include "platform/HttpRemoteConfig.h"

#include <curl/curl.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace longbar {

using nlohmann::json;

namespace {

// The longest curl waits on a quiet server between looks at the abort flags
// when nothing wakes it; Cancel and the client's end wake it at once.
constexpr int kPollMilliseconds = 1000;

struct Transfer {
    std::string body;
    std::function<bool()> aborted;
};

size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->body.append(data, size * count);
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Non-zero makes curl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<Transfer*>(user)->aborted() ? 1 : 0;
}

bool ReadWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(RemoteConfigSettings settings,
                                   const std::filesystem::path& dataDir)
    : RemoteConfigClient((dataDir / kAnalyticsFile).string()),
      settings_(std::move(settings)),
      activatedFile_(dataDir / kActivatedFile) {
    // Once per process and before any worker: curl's global set-up is not
    // for several threads at once.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // What an earlier run activated is current until a fetch replaces it.
    std::string text;
    if (ReadWhole(activatedFile_, text)) {
        json values = json::parse(text, nullptr, false);
        if (values.is_object()) SetActive(std::move(values));
        activatedText_ = std::move(text);
    }
    worker_ = std::thread([this] { Work(); });
}

HttpRemoteConfig::~HttpRemoteConfig() {
    stopRequested_ = true;
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
    }
    jobReady_.notify_one();
    WakeTransfer();
    worker_.join();
}

void HttpRemoteConfig::Cancel() {
    ++cancelGeneration_;
    WakeTransfer();
}

void HttpRemoteConfig::WakeTransfer() {
    std::lock_guard lock(transferMutex_);
    if (transfer_) curl_multi_wakeup(static_cast<CURLM*>(transfer_));
}

bool HttpRemoteConfig::Aborted(uint64_t generation) const {
    return stopRequested_ || cancelGeneration_ != generation;
}

void HttpRemoteConfig::Post(std::function<void()> job) {
    bool wake = false;
    {
        std::lock_guard lock(jobsMutex_);
        // Held back for the next frame's start: the worker needs no waking.
        wake = !paced_;
        (paced_ ? nextFrame_ : jobs_).push_back(std::move(job));
        unfinished_.fetch_add(1, std::memory_order_relaxed);
    }
    if (wake) jobReady_.notify_one();
}

void HttpRemoteConfig::SetOnNetwork(bool on) {
    {
        std::lock_guard lock(jobsMutex_);
        onNetwork_ = on;
    }
    // Only the host settling the frame waits for this.
    if (on) jobEnded_.notify_one();
}

void HttpRemoteConfig::SettleLocalWork() {
    // Nothing posted or running: the frame goes on without a lock. A job
    // posted from here on comes from this thread, after this call.
    if (settling_ && unfinished_.load(std::memory_order_acquire) == 0) return;
    settling_ = true;
    std::unique_lock lock(jobsMutex_);
    paced_ = true;
    const bool released = !nextFrame_.empty();
    for (auto& job : nextFrame_) jobs_.push_back(std::move(job));
    nextFrame_.clear();
    if (released) jobReady_.notify_one();
    jobEnded_.wait(lock, [&] {
        return stopping_ || unfinished_.load(std::memory_order_relaxed) == 0 || onNetwork_;
    });
}

void HttpRemoteConfig::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Jobs left at the end are dropped: their continuations would hand
            // work to a game that is going away.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        // Its captures (continuations holding game-side handles) go here, on
        // the worker, before the job counts as ended.
        job = nullptr;
        {
            std::lock_guard lock(jobsMutex_);
            unfinished_.fetch_sub(1, std::memory_order_release);
        }
        jobEnded_.notify_one();
    }
}

void HttpRemoteConfig::CheckAndFixDependenciesAsync(TaskContinuation then) {
    Post([this, then = std::move(then)] {
        TaskOutcome outcome;
        // libcurl with the protocols the settings can name is all we need.
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (!info) outcome = {TaskStatus::Faulted, "libcurl is unusable"};
        Note("remote_dependencies", {{"status", TaskStatusName(outcome.status)}});
        if (then) then(outcome);
    });
}

void HttpRemoteConfig::FetchAsync(double cacheExpirationSeconds, TaskContinuation then) {
    const uint64_t generation = cancelGeneration_;
    Post([this, generation, cacheExpirationSeconds, then = std::move(then)] {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        TaskOutcome outcome;
        if (Aborted(generation)) {
            outcome = {TaskStatus::Canceled, "cancelled"};
        } else if (cacheExpirationSeconds > 0 && lastFetch_ >= 0 &&
                   now - lastFetch_ < cacheExpirationSeconds) {
            // Still fresh: the service is not asked again.
        } else {
            outcome = Fetch(generation);
            if (outcome.status == TaskStatus::Completed) lastFetch_ = now;
        }
        json fields = {{"status", TaskStatusName(outcome.status)}};
        if (!outcome.error.empty()) fields["error"] = outcome.error;
        Note("remote_fetch", std::move(fields));
        if (then) then(outcome);
    });
}

TaskOutcome HttpRemoteConfig::Fetch(uint64_t generation) {
    if (settings_.url.empty()) return {TaskStatus::Faulted, "no remote configuration URL"};
    Transfer transfer{{}, [this, generation] { return Aborted(generation); }};
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return {TaskStatus::Faulted, "libcurl could not start a transfer"};
    }
    const long timeoutMs = static_cast<long>(settings_.timeoutSeconds * 1000);
    curl_easy_setopt(easy, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard lock(transferMutex_);
        transfer_ = multi;
    }

    // The multi loop rather than curl_easy_perform: its wait can be woken, so
    // an abort is seen at once while curl waits on a silent server.
    const bool network = settings_.url.rfind("file:", 0) != 0;
    if (network) SetOnNetwork(true);
    CURLcode result = CURLE_OK;
    bool aborted = false;
    for (int running = 1; running;) {
        if (transfer.aborted()) {
            aborted = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running) curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    if (network) SetOnNetwork(false);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    {
        std::lock_guard lock(transferMutex_);
        transfer_ = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    if (aborted || result == CURLE_ABORTED_BY_CALLBACK) return {TaskStatus::Canceled, "cancelled"};
    if (result != CURLE_OK) return {TaskStatus::Faulted, curl_easy_strerror(result)};
    // file:// answers 0; anything an HTTP server says is an error is one.
    if (status >= 400) return {TaskStatus::Faulted, "HTTP status " + std::to_string(status)};
    json document = json::parse(transfer.body, nullptr, false);
    if (!document.is_object()) {
        return {TaskStatus::Faulted, "the remote document is not a JSON object"};
    }
    StoreFetched(std::move(document));
    return {};
}

void HttpRemoteConfig::Activated(const json& values) {
    // Written whole and renamed into place: a kill leaves the old or the new.
    // The same values as the file holds (most runs activate what the last
    // one did) are not written again.
    std::string text = values.dump();
    std::lock_guard lock(fileMutex_);
    if (text == activatedText_) return;
    std::error_code ec;
    const std::filesystem::path temp = activatedFile_.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << text;
        if (!out.flush()) return;
    }
    std::filesystem::rename(temp, activatedFile_, ec);
    if (!ec) activatedText_ = std::move(text);
}

}  // namespace longbar
