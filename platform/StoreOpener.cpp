/*
 * Loads the store address from a JSON file and opens addresses on request. Loading checks only
 * that the url is text; Open tests the address itself before it calls the subclass's Launch. A
 * refusal and a failed launch both end in a logged error and a false result, and both are still
 * traced when an engine is current.
 */
#include "platform/StoreOpener.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace longbar {

bool StoreConfig::Load(const std::string& assetsRoot, StoreConfig& config, std::string& error) {
    const std::string path = assetsRoot + "/" + std::string(kPath);
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("url") || !doc["url"].is_string()) {
        error = path + ": expected an object with a \"url\" text";
        return false;
    }
    config.url = doc["url"].get<std::string>();
    return true;
}

bool StoreOpener::IsStoreAddress(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    // The bare scheme is refused here, which also keeps the index below in range. The match is
    // case-sensitive.
    if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
    const char host = url[kScheme.size()];
    if (host == '/' || host == '-') return false;
    for (const char c : url) {
        // Where char is signed, a byte such as 0xC3 would be negative and fail the test as a
        // control character; unsigned, it is 195 and passes.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool StoreOpener::Open(std::string_view url) {
    const std::string address(url);
    bool opened = false;
    if (!IsStoreAddress(address)) {
        eng::Log::Error("store page: refused to open \"" + address + "\": not an https address");
    } else {
        opened = Launch(address);
        if (!opened) eng::Log::Error("store page: the URL handler did not start for " + address);
    }
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("store_open", "url", address, "opened", opened);
    }
    return opened;
}

}  // namespace longbar
