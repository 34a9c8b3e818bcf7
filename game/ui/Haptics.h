#pragma once
// The game's two haptic pulses, both silenced by the vibration setting:
// a plain pulse at the default strength, and a throttled one with an
// amplitude that is dropped within 0.1 s of the previous throttled pulse, so
// a burst of contacts in consecutive physics steps buzzes once.

namespace longbar {

class Haptics {
  public:
    static constexpr double kThrottleSeconds = 0.1;

    static void Vibrate(int milliseconds);
    static void VibrateThrottled(int milliseconds, int amplitude);
    // Forget the last throttled pulse (a fresh engine in tests).
    static void ResetThrottle();
};

}  // namespace longbar
