#pragma once
// A remote-config client with no network and no threads: the dependency
// check passes at once, on the caller's thread, and a fetch reads a file://
// document at once too; any other URL fails, so the game runs on its cached
// values and defaults. The local default of an engine with no client
// installed (no URL: every fetch fails), and the client of the browser build,
// which has neither threads nor libcurl but has the bundled files.

#include <string>

#include "platform/RemoteConfigClient.h"

namespace longbar {

class OfflineRemoteConfig final : public RemoteConfigClient {
  public:
    explicit OfflineRemoteConfig(std::string url = {}, std::string analyticsFile = {})
        : RemoteConfigClient(std::move(analyticsFile)), url_(std::move(url)) {}

    void CheckAndFixDependenciesAsync(TaskContinuation then) override;
    void FetchAsync(double cacheExpirationSeconds, TaskContinuation then) override;

  private:
    TaskOutcome Fetch();

    std::string url_;
};

}  // namespace longbar
