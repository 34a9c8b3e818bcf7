#pragma once
// A remote-config client with no network: the dependency check passes at
// once, on the caller's thread, and every fetch fails, so the game runs on
// its cached values and defaults. The local default of an engine with no
// client installed, and the client of the browser build, which has neither
// threads nor libcurl.

#include <string>

#include "platform/RemoteConfigClient.h"

namespace longbar {

class OfflineRemoteConfig final : public RemoteConfigClient {
  public:
    explicit OfflineRemoteConfig(std::string analyticsFile = {})
        : RemoteConfigClient(std::move(analyticsFile)) {}

    void CheckAndFixDependenciesAsync(TaskContinuation then) override;
    void FetchAsync(double cacheExpirationSeconds, TaskContinuation then) override;
};

}  // namespace longbar
