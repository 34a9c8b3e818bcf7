#pragma once
// A level played by the autopilot from a fresh data folder, as a player who
// has reached it would: the saved level index is written before boot, the
// boot scene hands over to it, the autopilot taps start and plays until the
// run is won, lost or out of time. The simulator's --play-levels and the
// level checker both run every level of a scene list this way.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace longbar::sim {

struct LevelRunOptions {
    std::string sceneList;  // empty: the shipped list
    double fps = 60;
    uint64_t seed = 1;
    double timeLimit = 120;         // seconds of play after the start tap
    std::ostream* trace = nullptr;  // every level's events as JSON lines, or none
    bool logToStderr = false;
};

struct LevelResult {
    int sceneIndex = 0;
    std::string scene;
    bool finished = false;
    // Why a run did not finish: "fall", "saw", "lava", "dead zone", "time",
    // or the game's own word for a death it names otherwise.
    std::string cause;
    int tile = 0;  // multiplier of the finish tile landed on; 0 when none
    int sticks = 0;
    int gems = 0;
    double seconds = 0;  // of play, from the start tap to the end
    std::string error;   // the level could not be played at all
};

LevelResult PlayLevel(int sceneIndex, const LevelRunOptions& options);
// The files of the list's scenes, in list order (index 0 is the boot scene).
bool ListScenes(const LevelRunOptions& options, std::vector<std::string>& files,
                std::string& error);
// Every level scene of the list (all but the boot scene at index 0), in order.
bool PlayLevels(const LevelRunOptions& options, std::vector<LevelResult>& results,
                std::string& error);

// One line per level, and the closing count.
std::string FormatLevelResult(const LevelResult& result);
std::string FormatLevelTotals(const std::vector<LevelResult>& results);

}  // namespace longbar::sim
