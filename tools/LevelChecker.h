#pragma once
// The level checker: plays every level of a scene list with the autopilot,
// each from a fresh data folder, and checks the list's sequence data (level
// numbers in the names, the wrap and the difficulty pair). A level the
// autopilot cannot win fails the check; so does sequence data that would
// send the player to a wrong scene or show a wrong level number.
//
// A level counts as won when the runner lands on a finish tile (the game's
// own win); reaching the finish zone without landing on it is not enough.

#include <string>
#include <vector>

#include "app/sim/LevelRun.h"

namespace longbar::tools {

struct LevelCheckReport {
    std::vector<sim::LevelResult> levels;
    std::vector<std::string> problems;  // sequence data and unplayable scenes
    bool Passed() const;
};

class LevelChecker {
  public:
    explicit LevelChecker(sim::LevelRunOptions options) : options_(std::move(options)) {}

    LevelCheckReport Run() const;
    // The per-level lines, the problems, and a closing verdict.
    static std::string Format(const LevelCheckReport& report);

  private:
    void CheckSequence(LevelCheckReport& report) const;

    sim::LevelRunOptions options_;
};

}  // namespace longbar::tools
