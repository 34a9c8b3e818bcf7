/*
 * Turns a JSON script of ad outcomes into one list of requests for each ad format, plus two
 * overall settings. Load reads the file and hands its text to Parse, which checks the top-level
 * fields and passes each list entry to ParseOutcome. Reading stops at the first field that is
 * refused, and each level puts its own place in front of the message on the way out. The result is
 * built in a local script and moved to the caller only on success, so a failed read leaves the
 * caller's script as it was.
 */
#include "platform/AdOutcomeScript.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace longbar {

namespace {

using nlohmann::json;

// The kinds an extra event may name. ParseOutcome compares the script's text with AdEventKindName
// of each one, so a new kind must be added both here and there before a script can use it.
constexpr AdEventKind kEventKinds[] = {AdEventKind::Loaded, AdEventKind::FailedToLoad,
                                       AdEventKind::FailedToShow, AdEventKind::EarnedReward,
                                       AdEventKind::Closed};

// Takes a JSON number from 0 to 3600, both ends included: 5 and 0.25 pass, -1 and the text "5" do
// not. out is written only on success.
bool Seconds(const json& value, double& out) {
    if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 3600) return false;
    out = value.get<double>();
    return true;
}

// Fields left out keep the defaults of AdOutcome, so {} is a valid entry: a load that fills, with
// one earned event. A null does not ask for the default; it fails the field's type check. On
// failure out may already hold some fields, so the caller must drop it.
bool ParseOutcome(const json& entry, AdOutcome& out, std::string& error) {
    if (!entry.is_object()) {
        error = "an entry must be an object";
        return false;
    }
    for (const auto& [key, value] : entry.items()) {
        if (key == "fill") {
            // The comma operator stores the message first and then returns false; the checks below
            // use the same form.
            if (!value.is_boolean()) return error = "\"fill\" must be true or false", false;
            out.fill = value.get<bool>();
        } else if (key == "message") {
            if (!value.is_string()) return error = "\"message\" must be a text", false;
            out.message = value.get<std::string>();
        } else if (key == "latency") {
            // Seconds writes a plain double, so the optional is set only from a checked value.
            // Left empty, it means the configured latency.
            double s = 0;
            if (!Seconds(value, s)) return error = "\"latency\" must be 0 to 3600 seconds", false;
            out.latency = s;
        } else if (key == "show") {
            AdShowOutcome o{};
            if (!value.is_string() || !ParseAdShowOutcome(value.get<std::string>(), o)) {
                return error = "\"show\" must be \"earned\", \"closed\", \"failed\" or \"viewer\"",
                       false;
            }
            out.show = o;
        } else if (key == "watch") {
            double s = 0;
            if (!Seconds(value, s)) return error = "\"watch\" must be 0 to 3600 seconds", false;
            out.watch = s;
        } else if (key == "earned") {
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 100) {
                return error = "\"earned\" must be a count from 0 to 100", false;
            }
            out.earnedEvents = value.get<int>();
        } else if (key == "earnedAfterClose") {
            if (!value.is_boolean())
                return error = "\"earnedAfterClose\" must be true or false", false;
            out.earnedAfterClose = value.get<bool>();
        } else if (key == "thread") {
            // No type check is needed: a value that is not a string equals neither text and is
            // refused here.
            if (value != "network" && value != "other") {
                return error = "\"thread\" must be \"network\" or \"other\"", false;
            }
            out.otherThread = value == "other";
        } else if (key == "extra") {
            if (!value.is_array()) return error = "\"extra\" must be a list", false;
            for (const json& e : value) {
                AdOutcome::Extra extra;
                bool known = false;
                // The key is tested first because operator[] on a const object must not be given a
                // key it lacks.
                if (e.is_object() && e.contains("event") && e["event"].is_string()) {
                    for (AdEventKind k : kEventKinds) {
                        if (e["event"] == AdEventKindName(k)) {
                            extra.event = k;
                            known = true;
                        }
                    }
                }
                if (!known) {
                    return error = "\"extra\": " + e.dump() +
                                   " needs an \"event\": loaded, failedToLoad, failedToShow, "
                                   "earned or closed",
                           false;
                }
                // Without "after" the event keeps its delay of 0.
                if (e.contains("after") && !Seconds(e["after"], extra.after)) {
                    return error = "\"extra\": \"after\" must be 0 to 3600 seconds", false;
                }
                out.extra.push_back(extra);
            }
        } else {
            error = "unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// With no default case the compiler can warn about a kind that has no name; the last return covers
// values outside the enum.
const char* AdEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Loaded:
            return "loaded";
        case AdEventKind::FailedToLoad:
            return "failedToLoad";
        case AdEventKind::FailedToShow:
            return "failedToShow";
        case AdEventKind::EarnedReward:
            return "earned";
        case AdEventKind::Closed:
            return "closed";
    }
    return "?";
}

bool AdOutcomeScript::Parse(std::string_view text, AdOutcomeScript& out, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value and is reported
    // like a root that is not an object.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AdOutcomeScript script;
    for (const auto& [key, value] : root.items()) {
        // Only the three format names give a list. The two overall settings leave it null as well,
        // so they must be handled, and left with continue, before the null check below calls the
        // key unknown.
        std::vector<AdOutcome>* list = key == "banner"         ? &script.banner
                                       : key == "interstitial" ? &script.interstitial
                                       : key == "rewarded"     ? &script.rewarded
                                                               : nullptr;
        if (key == "fillRate") {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1) {
                error = "\"fillRate\" must be a number from 0 to 1";
                return false;
            }
            script.fillRate = value.get<double>();
            continue;
        }
        if (key == "placementsReady") {
            if (!value.is_boolean()) {
                error = "\"placementsReady\" must be true or false";
                return false;
            }
            script.placementsReady = value.get<bool>();
            continue;
        }
        if (!list) {
            error = "unknown field \"" + key + "\"";
            return false;
        }
        if (!value.is_array()) {
            error = "\"" + key + "\" must be a list of requests";
            return false;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            AdOutcome outcome;
            if (!ParseOutcome(value[i], outcome, error)) {
                // Requests count from 0: a bad "watch" in the third rewarded entry is reported as
                // rewarded[2]: followed by ParseOutcome's message.
                error = key + "[" + std::to_string(i) + "]: " + error;
                return false;
            }
            list->push_back(std::move(outcome));
        }
    }
    out = std::move(script);
    return true;
}

bool AdOutcomeScript::Load(const std::string& file, AdOutcomeScript& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read it";
        return false;
    }
    // An empty file gives empty text, which Parse refuses as not a JSON object.
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

}  // namespace longbar
