#pragma once
// A noisy player: the autopilot's planning in an imperfect hand. Every
// gesture the autopilot makes reaches the input system late (a reaction
// delay drawn per stroke), and each drag lands a little off (a gain error
// per stroke and a jitter of a few pixels per move), so the runner ends up
// near, not at, where the plan wanted it. The autopilot notices only once
// the runner has settled, and its correction is late in turn. Now and then
// the player makes a wrong call for a moment and heads for the other way.
//
// The noise comes from the bot's own random stream, seeded by the run's
// seed and never by the game's, so a seed replays the same run exactly and
// the game's own draws are the same as under the autopilot.

#include <cstdint>
#include <deque>

#include "app/sim/Autopilot.h"
#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace eng {
class Engine;
}

namespace longbar::sim {

// How imperfect the player is; the defaults are a casual player's.
struct HumanTraits {
    double reactionMin = 0.12;  // seconds from a decision to the finger moving
    double reactionMax = 0.25;
    float dragGainError = 0.06f;  // a stroke's drags come out up to this much long or short
    float jitterPixels = 1.5f;    // per move, in a 540-pixel-wide window
    double mistakesPerSecond = 0.06;
    double mistakeMin = 0.3;  // how long a wrong call lasts
    double mistakeMax = 0.9;
};

class HumanBot final : public eng::InputSource, private Autopilot::Hand {
  public:
    HumanBot(eng::Engine& engine, uint64_t seed, double frameTime, HumanTraits traits = {});

    void Pump(eng::InputSystem& system, double now) override;

    Autopilot& Pilot() { return pilot_; }

  private:
    using Gesture = Autopilot::Hand::Gesture;

    struct Pending {
        double due = 0;
        Gesture gesture = Gesture::Move;
        eng::Vec2 position{0, 0};
    };

    // The bot's own stream (splitmix64): the same numbers on every platform.
    double Uniform();
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    // Roughly normal, unit spread, from uniforms alone.
    double Wobble();

    void Feed(eng::InputSystem& system, Gesture gesture, eng::Vec2 position) override;
    void Deliver(eng::InputSystem& system, const Pending& pending);

    Autopilot pilot_;
    HumanTraits traits_;
    uint64_t state_;
    double frameTime_;
    double now_ = 0;

    std::deque<Pending> pending_;
    double reaction_ = 0;
    double lastDue_ = 0;
    double mistakeUntil_ = -1;

    // The stroke as the hand makes it: how far the finger is off the plan,
    // grown by each planned move's error, and where the plan last put it.
    float strokeGain_ = 1;
    eng::Vec2 offset_{0, 0};
    eng::Vec2 plannedAt_{0, 0};
};

}  // namespace longbar::sim
