#pragma once
// Goes on to the next level a moment after each run ends, won or lost, as a
// player who taps the next-level control would; until then the input comes
// from the player it wraps (the autopilot). It stands in for the win panel's
// button, which the game does not have yet: it calls the same handler the
// death panel's "Next level" button calls, in the input phase where a click
// on that button would run. Long headless runs use it to play through the
// level sequence and its wraps in one process.

#include "engine/core/Object.h"
#include "engine/input/InputSource.h"

namespace longbar {

class PlayerController;

namespace sim {

class LevelAdvance final : public eng::InputSource {
  public:
    // `delay`: seconds of the input clock from the run's end to the tap.
    explicit LevelAdvance(eng::InputSource& player, double delay = 1.0)
        : player_(player), delay_(delay) {}

    void Pump(eng::InputSystem& system, double now) override;

    // Taps made so far.
    int Advances() const { return advances_; }

  private:
    eng::InputSource& player_;
    double delay_;
    // The runner whose run ended, and when; the tap is made once per runner.
    eng::Ref<PlayerController> ended_;
    double endedAt_ = 0;
    bool tapped_ = false;
    int advances_ = 0;
};

}  // namespace sim
}  // namespace longbar
