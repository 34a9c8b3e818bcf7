#pragma once
// The game's two haptic pulses, both silenced by the vibration setting:
// a plain pulse at the default strength, and a throttled one with an
// amplitude that is dropped within 0.1 s of the previous throttled pulse, so
// a burst of contacts in consecutive physics steps buzzes once. The throttle
// is kept per engine, on its clock.

namespace eng {
class Engine;
}

namespace longbar {

class Haptics {
  public:
    static constexpr double kThrottleSeconds = 0.1;

    static void Vibrate(int milliseconds);
    // Needs a current engine, whose clock it reads.
    static void VibrateThrottled(int milliseconds, int amplitude);
    // Makes the engine's throttle now, so that the first throttled pulse of
    // a run does not allocate it mid-run.
    static void Prepare(eng::Engine& engine);
};

}  // namespace longbar
