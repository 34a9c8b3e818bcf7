#pragma once
// The level checker: plays every level of a scene list with the autopilot,
// each from a fresh data folder, and checks the list's sequence data (level
// numbers in the names, the wrap and the difficulty pair). A level the
// autopilot cannot win fails the check; so does a run invariant
// (app/sim/RunInvariants.h) the autopilot breaks, and sequence data that
// would send the player to a wrong scene or show a wrong level number. The
// noisy player may then play every level a few times more: it may lose, and
// what it breaks is reported.
//
// Past the first few level numbers a level must also ask something of the
// player: a run with no input after the start tap and a run with random
// drags must both fail it (die or not finish).
//
// A level counts as won when the runner lands on a finish tile (the game's
// own win); reaching the finish zone without landing on it is not enough.

#include <string>
#include <vector>

#include "app/sim/LevelRun.h"

namespace longbar::tools {

struct LevelCheckOptions {
    int humanRuns = 0;  // of each level by the noisy player, after the autopilot's
    // The autopilot plays each level this many times, seed, seed + 1, ...: a
    // level must be won with every one of them.
    int autopilotSeeds = 1;
    // Invariants that are reported without failing the check (none today:
    // a newly added invariant can start here while the levels catch up).
    std::vector<sim::Invariant> reportedOnly;
    // Levels with a higher level number must be lost by the blind players,
    // one run each with the options' seed; negative: no blind runs.
    int blindFrom = -1;
    bool Enforced(sim::Invariant invariant) const;
};

struct LevelCheckReport {
    std::vector<sim::LevelResult> levels;  // the autopilot's, autopilotSeeds runs each
    std::vector<sim::LevelResult> human;   // the noisy player's
    std::vector<sim::LevelResult> idle;    // no input after the start tap
    std::vector<sim::LevelResult> drags;   // random drags
    std::vector<std::string> problems;     // sequence data and unplayable scenes
    LevelCheckOptions check;
    // Every level won, every enforced invariant held, no problem.
    bool Passed() const;
};

class LevelChecker {
  public:
    explicit LevelChecker(sim::LevelRunOptions options, LevelCheckOptions check = {})
        : options_(std::move(options)), check_(std::move(check)) {}

    LevelCheckReport Run() const;
    // The per-level lines, the problems, and a closing verdict.
    static std::string Format(const LevelCheckReport& report);

  private:
    void CheckSequence(LevelCheckReport& report) const;
    void PlayBlind(LevelCheckReport& report) const;

    sim::LevelRunOptions options_;
    LevelCheckOptions check_;
};

}  // namespace longbar::tools
