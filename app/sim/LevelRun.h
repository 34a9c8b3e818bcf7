#pragma once
// A level played by a bot from a fresh data folder, as a player who has
// reached it would: the saved level index is written before boot, the boot
// scene hands over to it, the bot taps start and plays until the run is won,
// lost or out of time. Every run is watched by the run invariants
// (RunInvariants.h), and one that outlives the level's time bound is cut
// off there. The simulator's --play-levels and the level checker both run
// every level of a scene list this way.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/HumanBot.h"
#include "app/sim/RunInvariants.h"

namespace longbar::sim {

// Who plays: the autopilot, which shows a level can be won, the noisy
// player (HumanBot), which shows it holds up under imperfect play, or a
// player blind to the course (BlindBot: no input after the start tap, or
// random drags), which should not win it.
enum class Bot { Autopilot, Human, Idle, RandomDrag };
std::string_view BotName(Bot bot);

struct LevelRunOptions {
    std::string sceneList;  // empty: the shipped list
    double fps = 60;
    uint64_t seed = 1;       // run r of a level plays with seed + r
    double timeLimit = 120;  // seconds of play after the start tap
    Bot bot = Bot::Autopilot;
    HumanTraits human;              // how noisy the noisy player is
    int runs = 1;                   // of each level, by PlayLevels
    std::ostream* trace = nullptr;  // every level's events as JSON lines, or none
    bool logToStderr = false;
};

struct LevelResult {
    int sceneIndex = 0;
    std::string scene;
    bool finished = false;
    uint64_t seed = 1;
    // Why a run did not finish: "fall", "saw", "lava", "dead zone", the
    // game's own word for a death it names otherwise, or, for a run cut
    // off, "hang" when the runner had stopped moving on and "time" when not.
    std::string cause;
    int tile = 0;  // multiplier of the finish tile landed on; 0 when none
    int sticks = 0;
    int gems = 0;
    double seconds = 0;      // of play, from the start tap to the end
    double gameSeconds = 0;  // on the game's clock, the boot scene included
    // The kinds of course piece the level holds ("saw,rails,belt"), "-" when
    // none.
    std::string pieces;
    std::string error;  // the level could not be played at all
    std::vector<InvariantBreak> broken;
};

// One run of the level with options.seed.
LevelResult PlayLevel(int sceneIndex, const LevelRunOptions& options);
// The files of the list's scenes, in list order (index 0 is the boot scene).
bool ListScenes(const LevelRunOptions& options, std::vector<std::string>& files,
                std::string& error);
// Every level scene of the list (all but the boot scene at index 0), in
// order, options.runs times each.
bool PlayLevels(const LevelRunOptions& options, std::vector<LevelResult>& results,
                std::string& error);

// One line per run, and the closing count.
std::string FormatLevelResult(const LevelResult& result);
std::string FormatLevelTotals(const std::vector<LevelResult>& results);
// How much faster than real time the runs went: their game seconds over the
// wall seconds the whole run took ("realtime 811x (741.7 s of game in 0.91 s)").
std::string FormatRealtime(const std::vector<LevelResult>& results, double wallSeconds);
// A line for each invariant a level broke, with its first occurrence, those
// in `reportedOnly` marked so; empty when every run held them all.
std::string FormatBrokenInvariants(const std::vector<LevelResult>& results,
                                   const std::vector<Invariant>& reportedOnly = {});
// Many runs per level: a row per level (runs, wins, win rate, causes of
// death, broken invariants with the runs that broke them), the totals, and
// the first occurrence of each broken invariant.
std::string FormatLevelStats(const std::vector<LevelResult>& results);

}  // namespace longbar::sim
