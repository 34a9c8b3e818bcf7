#pragma once
// The advertising configuration (assets/config/ads.json): the ad unit
// identifiers of the first network, its test devices, the second network's
// game identifier and placements, and how the local networks behave.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace longbar {

// How an ad on screen ends. Viewer: as the person in front of it decides
// (the desktop game); the others play themselves out (headless runs).
enum class AdShowOutcome { Earned, Closed, Failed, Viewer };
const char* AdShowOutcomeName(AdShowOutcome outcome);
bool ParseAdShowOutcome(std::string_view text, AdShowOutcome& outcome);

struct LocalAdsBehaviour {
    double initSeconds = 0.5;  // until the first network's initialization completes
    double fillRate = 1.0;     // share of loads that fill
    double loadSeconds = 1.5;
    std::string failMessage = "No fill";
    AdShowOutcome showOutcome = AdShowOutcome::Earned;
    double rewardedSeconds = 5.0;      // the countdown of a rewarded ad
    double interstitialSeconds = 3.0;  // how long an interstitial plays itself
    double closeAfterReward = 0.5;     // a headless viewer closes this long after the reward
    double placementFillRate = 1.0;    // the second network
    double placementSeconds = 2.0;     // until a placement is ready (again)
};

struct AdsConfig {
    static constexpr std::string_view kPath = "config/ads.json";

    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardedAdId;
    std::vector<std::string> testDevices;
    std::string gameId;
    std::string bannerPlacement;
    std::string interstitialPlacement;
    std::string rewardedPlacement;
    LocalAdsBehaviour local;

    // From the file under `assetsRoot`; false with a message naming the file
    // and the field when it is missing or wrong.
    static bool Load(const std::filesystem::path& assetsRoot, AdsConfig& out, std::string& error);
    static bool Parse(std::string_view text, AdsConfig& out, std::string& error);
};

}  // namespace longbar
