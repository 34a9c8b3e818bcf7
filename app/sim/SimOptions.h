#pragma once
// Command line of the headless simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/LevelRun.h"
#include "platform/LocalClock.h"

namespace longbar::sim {

// Bounds of the numbers on the command line: a run always has a finite,
// sane number of frames of a finite, positive length.
inline constexpr long kMaxFrames = 1'000'000'000;
inline constexpr double kMaxSeconds = 10'000'000;
inline constexpr double kMinFps = 1;
inline constexpr double kMaxFps = 10'000;
inline constexpr int kMaxRuns = 10'000;

struct SimOptions {
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // or after this much game time
    double fps = 60;                // fixed frame time is 1 / fps
    std::string dataDir;            // empty: a fresh temporary folder
    uint64_t seed = 1;
    std::string inputFile;
    std::string adsFile;    // the ad-outcome script (README: "Ad-outcome scripts")
    std::string traceFile;  // "-" for stdout, empty for none
    std::string sceneList;  // empty: assets/scenes/list.json
    std::string sceneFile;  // load this scene file instead of the list's boot scene
    // Who plays in place of the input script: --bot autopilot (or
    // --autopilot) or --bot human; none, the script.
    std::optional<Bot> bot;
    bool playLevels = false;  // play every level of the list with a bot, summarise
    int runs = 1;             // of each level, with --play-levels
    bool advance = false;     // go on to the next level a second after each run ends
    // With --advance: the controls clicked through the win flow (see
    // ControlClicks.h); empty, a win goes on at once.
    std::string clicksFile;
    // Writes the input the run was given (the bot's gestures) as an input
    // script, which the desktop game can replay.
    std::string recordFile;
    bool quiet = false;  // no log lines on stderr
    // --clock YYYY-MM-DDTHH:MM:SS: the device's local time at the start,
    // running on with game time; none, the machine's clock.
    std::optional<WallTime> clock;
    // The remote-config document of the run (a URL or a file) in place of
    // the url of assets/config/remote.json.
    std::string remote;
    bool offline = false;  // the device reports no network
};

// Parses argv; on a bad argument returns the message in `error`.
SimOptions ParseSimOptions(const std::vector<std::string>& args, std::string& error);
std::string SimUsage();

}  // namespace longbar::sim
