#pragma once
// Goes on to the next level a moment after each run ends, won or lost, as a
// player who taps the next-level control would; until then the input comes
// from the player it wraps (the autopilot). It calls the same handler the
// death panel's "Next level" button calls, in the input phase where a click
// on that button would run. Given control clicks, a won run instead goes on
// through the win flow's panels by clicking what they offer. Long headless
// runs use it to play through the level sequence and its wraps in one
// process.

#include "engine/core/Object.h"
#include "engine/input/InputSource.h"

namespace eng {
class Engine;
}

namespace longbar {

class PlayerController;

namespace sim {

class ControlClicks;

class LevelAdvance final : public eng::InputSource {
  public:
    // `delay`: seconds of the input clock from the run's end to the tap.
    explicit LevelAdvance(eng::InputSource& player, double delay = 1.0)
        : player_(player), delay_(delay) {}

    void Pump(eng::InputSystem& system, double now) override;

    // Not owned; null goes on from a win at once, skipping the win flow.
    void SetWinClicks(ControlClicks* clicks, eng::Engine* engine) {
        clicks_ = clicks;
        engine_ = engine;
    }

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
    ControlClicks* clicks_ = nullptr;
    eng::Engine* engine_ = nullptr;
};

}  // namespace sim
}  // namespace longbar
