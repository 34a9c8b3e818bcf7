#pragma once
// What the local networks do, request by request, in a headless run
// (longbar-sim --ads FILE). The README describes the file. Each ad format has
// its own list; the n-th load of a format takes its n-th entry, and loads past
// the end of the list follow the configuration.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdsConfig.h"

namespace longbar {

enum class AdEventKind { Loaded, FailedToLoad, FailedToShow, EarnedReward, Closed };
const char* AdEventKindName(AdEventKind kind);

struct AdOutcome {
    // An event the object raises beyond its normal ones, `after` seconds
    // after it closes (after its load ends when it is never shown).
    struct Extra {
        AdEventKind event = AdEventKind::EarnedReward;
        double after = 0;
    };

    bool fill = true;
    std::string message;            // of a failed load; empty: the configured one
    std::optional<double> latency;  // of the load; none: the configured one
    std::optional<AdShowOutcome> show;
    std::optional<double> watch;    // seconds on screen before a "closed" show closes
    int earnedEvents = 1;           // earned events raised when the countdown ends
    bool earnedAfterClose = false;  // they come after the closed event instead of before
    bool otherThread = false;       // events come on a thread of their own, unawaited
    std::vector<Extra> extra;
};

struct AdOutcomeScript {
    std::vector<AdOutcome> banner;
    std::vector<AdOutcome> interstitial;
    std::vector<AdOutcome> rewarded;
    // The second network's placements: ready or never ready; none: configured.
    std::optional<bool> placementsReady;
    // The share of loads past the lists that fill; none: configured.
    std::optional<double> fillRate;

    static bool Load(const std::string& file, AdOutcomeScript& out, std::string& error);
    static bool Parse(std::string_view text, AdOutcomeScript& out, std::string& error);
};

}  // namespace longbar
