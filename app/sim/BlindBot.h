#pragma once
// A player who does not look at the course: it taps start as the autopilot
// does, then either leaves the screen alone (Idle) or drags to a random lane
// at random times (RandomDrag). A level that such a player wins asks nothing
// of the player; the level checker uses both to show the levels do.
//
// The drags come from the bot's own random stream, seeded by the run's seed,
// so a seed replays the same run exactly and the game's own draws are not
// touched.

#include <cstdint>

#include "app/sim/Autopilot.h"
#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace eng {
class Engine;
}

namespace longbar::sim {

class BlindBot final : public eng::InputSource, private Autopilot::Hand {
  public:
    enum class Style { Idle, RandomDrag };

    BlindBot(eng::Engine& engine, Style style, uint64_t seed);

    void Pump(eng::InputSystem& system, double now) override;

  private:
    double Uniform();
    void Feed(eng::InputSystem& system, Gesture gesture, eng::Vec2 position) override;
    void Drag(eng::InputSystem& system, double now);

    Autopilot pilot_;  // for the start tap only
    Style style_;
    uint64_t state_;
    bool pressed_ = false;
    double nextPick_ = -1;
    float targetX_ = 0;  // in screen widths, 0..1
    eng::Vec2 pointer_{0, 0};
};

}  // namespace longbar::sim
