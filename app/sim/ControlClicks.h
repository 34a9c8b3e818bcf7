#pragma once
// Clicks on screen controls as they come up, as a player taps what a panel
// offers: each rule names a control by path, and once that control has been
// on screen for the reaction time the first rule with clicks left whose
// control shows is clicked. Rules may be limited over the whole run
// ("times") and per level scene ("perLevel"). The win flow's panels come and
// go at their own pace, so rules keyed on what shows hold however long a
// level takes.
//
// File (longbar-sim --clicks FILE):
//   {"clicks": [{"path": "Canvas/WinPanel/Graphics/MultiplierBtn", "times": 1},
//               {"path": "Canvas/PrizePanel/Card/Boxes/Box0", "perLevel": 1}, ...]}
// With --advance and no file, a win goes on to the next level at once.

#include <string>
#include <vector>

#include "engine/input/InputSource.h"

namespace eng {
class Engine;
}

namespace longbar::sim {

class ControlClicks {
  public:
    struct Rule {
        std::string path;
        int times = -1;     // over the run; negative: no limit
        int perLevel = -1;  // per level scene; negative: no limit
    };

    static bool Load(const std::string& file, ControlClicks& clicks, std::string& error);
    static bool Parse(const std::string& text, ControlClicks& clicks, std::string& error);

    // At most one click per call.
    void Pump(eng::Engine& engine, eng::InputSystem& system, double now);
    int Clicks() const { return clicks_; }
    int Failures() const { return failures_; }

  private:
    struct State {
        int used = 0;
        int usedHere = 0;
        double seenAt = -1;  // when its control came up; < 0 while hidden
    };

    std::vector<Rule> rules_;
    std::vector<State> state_;
    int scene_ = -1;
    // A finger makes one tap per moment, however often the input is pumped.
    double lastClick_ = -1;
    int clicks_ = 0;
    int failures_ = 0;
};

}  // namespace longbar::sim
