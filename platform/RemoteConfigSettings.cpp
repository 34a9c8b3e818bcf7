/*
 * Reads the remote-value settings from a JSON file, checking each key as it goes. A file that
 * cannot be opened counts as success.
 */
#include "platform/RemoteConfigSettings.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace longbar {

bool RemoteConfigSettings::Load(const std::string& path, RemoteConfigSettings& settings,
                                std::string& error) {
    std::ifstream in(path);
    if (!in) return true;
    // With exceptions off, malformed text parses to a discarded value, which the object check
    // below also refuses.
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (!file.is_object()) {
        error = path + ": expected a JSON object";
        return false;
    }
    // Keys absent from the file keep the caller's values, and a refusal halfway through leaves the
    // caller's settings untouched.
    RemoteConfigSettings read = settings;
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() == "url" && it->is_string()) {
            read.url = it->get<std::string>();
        } else if (it.key() == "timeoutSeconds" && it->is_number()) {
            read.timeoutSeconds = it->get<double>();
            if (!std::isfinite(read.timeoutSeconds) || read.timeoutSeconds <= 0) {
                error = path + ": timeoutSeconds must be a positive number";
                return false;
            }
        } else {
            error =
                path + ": unexpected \"" + it.key() + "\" (url is text, timeoutSeconds a number)";
            return false;
        }
    }
    settings = read;
    return true;
}

}  // namespace longbar
