#pragma once
// Where the remote values come from: assets/config/remote.json,
//     {"url": "https://example.org/longbar.json", "timeoutSeconds": 10}
// The url may be http://, https:// or file://; a path without a scheme is a
// file of the assets folder (the shipped game reads the bundled
// config/remote-values.json). An empty url means no remote document: every
// fetch fails and the game runs on cached values and defaults.

#include <string>

namespace longbar {

struct RemoteConfigSettings {
    static constexpr const char* kFile = "config/remote.json";
    static constexpr double kDefaultTimeout = 10;

    std::string url;
    double timeoutSeconds = kDefaultTimeout;

    // False with the reason when the file is there but refused; a missing
    // file leaves the settings as they are.
    static bool Load(const std::string& path, RemoteConfigSettings& settings, std::string& error);
};

}  // namespace longbar
