#pragma once
// Command line of the headless simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace longbar::sim {

struct SimOptions {
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // or after this much game time
    double fps = 60;                // fixed frame time is 1 / fps
    std::string dataDir;            // empty: a fresh temporary folder
    uint64_t seed = 1;
    std::string inputFile;
    std::string adsFile;
    std::string traceFile;  // "-" for stdout, empty for none
    std::string sceneList;  // empty: assets/scenes/list.json
    std::string sceneFile;  // load this scene file instead of the list's boot scene
    bool autopilot = false;
    bool playLevels = false;  // play every level of the list with the autopilot, summarise
    bool quiet = false;       // no log lines on stderr
};

// Parses argv; on a bad argument returns the message in `error`.
SimOptions ParseSimOptions(const std::vector<std::string>& args, std::string& error);
std::string SimUsage();

}  // namespace longbar::sim
