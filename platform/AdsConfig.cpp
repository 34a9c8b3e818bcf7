/*
 * Reads the advertising configuration from JSON, checks it field by field and converts show
 * outcomes to and from their names. Load finds the file under the assets root and passes its text
 * to Parse, which uses the small Read helpers for each section. Identifiers and the device list
 * are required, while everything under "local" is optional and falls back to the defaults of
 * LocalAdsBehaviour. Parse fills a local object and hands it over only once the last check has
 * passed.
 */
#include "platform/AdsConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace longbar {

namespace {

using nlohmann::json;

// For required fields: a missing key, another type and an empty text all give the same message,
// and out is then left alone.
bool ReadString(const json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
        error = std::string("\"") + key + "\" must be a non-empty text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// For optional fields: a missing key counts as success and leaves the default already in out. A
// key that is present must be valid, so null is an error and not a request for the default.
bool ReadSeconds(const json& object, const char* key, double& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 3600) {
        error = std::string("\"") + key + "\" must be a number of seconds from 0 to 3600";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Follows the same rule as ReadSeconds with a share as the range: 0 and 1 are both allowed, 1.5 is
// refused.
bool ReadRate(const json& object, const char* key, double& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1) {
        error = std::string("\"") + key + "\" must be a number from 0 to 1";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Both letter cases pass, and Parse stores the identifier as written, without changing its case.
bool IsDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

const char* AdShowOutcomeName(AdShowOutcome outcome) {
    switch (outcome) {
        case AdShowOutcome::Earned:
            return "earned";
        case AdShowOutcome::Closed:
            return "closed";
        case AdShowOutcome::Failed:
            return "failed";
        case AdShowOutcome::Viewer:
            return "viewer";
    }
    return "?";
}

// Goes through AdShowOutcomeName so that the spelling is kept in one place. The match is exact and
// case-sensitive, and outcome changes only on a match. A new outcome must join this list as well
// as the switch above.
bool ParseAdShowOutcome(std::string_view text, AdShowOutcome& outcome) {
    for (AdShowOutcome o : {AdShowOutcome::Earned, AdShowOutcome::Closed, AdShowOutcome::Failed,
                            AdShowOutcome::Viewer}) {
        if (text == AdShowOutcomeName(o)) {
            outcome = o;
            return true;
        }
    }
    return false;
}

bool AdsConfig::Parse(std::string_view text, AdsConfig& out, std::string& error) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AdsConfig c;
    // Must outlive the references that section returns, since they may refer to it.
    const json empty = json::object();
    // A section that is missing or not an object reads as empty. For "units" and "placements" the
    // required fields then fail; for "local" the defaults stand.
    const auto section = [&](const char* key) -> const json& {
        auto it = root.find(key);
        return it != root.end() && it->is_object() ? *it : empty;
    };
    const json& units = section("units");
    const json& placements = section("placements");
    // The chain stops at the first reader that fails, so error holds that reader's message.
    if (!ReadString(units, "banner", c.bannerAdId, error) ||
        !ReadString(units, "interstitial", c.interstitialAdId, error) ||
        !ReadString(units, "rewarded", c.rewardedAdId, error) ||
        !ReadString(root, "gameId", c.gameId, error) ||
        !ReadString(placements, "banner", c.bannerPlacement, error) ||
        !ReadString(placements, "interstitial", c.interstitialPlacement, error) ||
        !ReadString(placements, "rewarded", c.rewardedPlacement, error)) {
        return false;
    }
    // The list must be present but may be empty; one bad identifier refuses the whole
    // configuration.
    auto devices = root.find("testDevices");
    if (devices == root.end() || !devices->is_array()) {
        error = "\"testDevices\" must be a list of device identifiers";
        return false;
    }
    for (const json& id : *devices) {
        if (!id.is_string() || !IsDeviceId(id.get<std::string>())) {
            error = "\"testDevices\": " + id.dump() + " is not 32 hexadecimal digits";
            return false;
        }
        c.testDevices.push_back(id.get<std::string>());
    }
    const json& local = section("local");
    LocalAdsBehaviour& b = c.local;
    if (!ReadSeconds(local, "initSeconds", b.initSeconds, error) ||
        !ReadRate(local, "fillRate", b.fillRate, error) ||
        !ReadSeconds(local, "loadSeconds", b.loadSeconds, error) ||
        !ReadSeconds(local, "rewardedSeconds", b.rewardedSeconds, error) ||
        !ReadSeconds(local, "interstitialSeconds", b.interstitialSeconds, error) ||
        !ReadSeconds(local, "closeAfterReward", b.closeAfterReward, error) ||
        !ReadRate(local, "placementFillRate", b.placementFillRate, error) ||
        !ReadSeconds(local, "placementSeconds", b.placementSeconds, error)) {
        return false;
    }
    // Read here and not with ReadString because this text may be left out or be empty.
    if (auto it = local.find("failMessage"); it != local.end()) {
        if (!it->is_string()) {
            error = "\"failMessage\" must be a text";
            return false;
        }
        b.failMessage = it->get<std::string>();
    }
    if (auto it = local.find("showOutcome"); it != local.end()) {
        // ParseAdShowOutcome can write straight into the setting, as it leaves the default in
        // place for an unknown name.
        if (!it->is_string() || !ParseAdShowOutcome(it->get<std::string>(), b.showOutcome)) {
            error = "\"showOutcome\" must be \"earned\", \"closed\", \"failed\" or \"viewer\"";
            return false;
        }
    }
    out = std::move(c);
    return true;
}

bool AdsConfig::Load(const std::filesystem::path& assetsRoot, AdsConfig& out, std::string& error) {
    const std::filesystem::path file = assetsRoot / kPath;
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read it";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace longbar
