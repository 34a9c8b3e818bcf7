#pragma once
// What the remote-config tests share: a scripted client whose steps complete
// on threads of its own, as the real client's do, and the loopback HTTP
// server (remote_server.py) a test starts and stops itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/RemoteConfigClient.h"

extern char** environ;

namespace longbar::test {

class ScriptedRemoteConfig final : public RemoteConfigClient {
  public:
    TaskOutcome dependencies;
    TaskOutcome fetch;
    // What a fetch that does not throw brings.
    nlohmann::json document = nlohmann::json::object();
    int fetches = 0;
    double lastExpiration = -1;

    ~ScriptedRemoteConfig() override { Join(); }

    void CheckAndFixDependenciesAsync(TaskContinuation then) override {
        threads_.emplace_back([this, then] { then(dependencies); });
    }
    void FetchAsync(double cacheExpirationSeconds, TaskContinuation then) override {
        ++fetches;
        lastExpiration = cacheExpirationSeconds;
        threads_.emplace_back([this, then] {
            // Even a cancelled fetch may leave values waiting: only an
            // activation makes them current.
            if (fetch.status != TaskStatus::Faulted) StoreFetched(document);
            then(fetch);
        });
    }
    // Waits for the steps started so far to have completed.
    void Join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }
    // Values that an earlier run activated.
    void ActivateNow(nlohmann::json values) {
        StoreFetched(std::move(values));
        ActivateFetched();
    }

  private:
    std::vector<std::thread> threads_;
};

// tests/services/remote/remote_server.py on 127.0.0.1, serving `folder`.
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::filesystem::path& folder) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = LB_SOURCE_DIR "/tests/services/remote/remote_server.py";
        const std::string dir = folder.string();
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                                   const_cast<char*>(dir.c_str()), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (std::FILE* in = fdopen(out[0], "r")) {
            char line[32] = {};
            if (std::fgets(line, sizeof line, in)) port_ = std::atoi(line);
            std::fclose(in);
        } else {
            close(out[0]);
        }
    }
    ~LoopbackServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Running() const { return pid_ > 0 && port_ > 0; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace longbar::test
