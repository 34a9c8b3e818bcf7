/*
 * Stores pulses in call order instead of driving a device, so a test can compare them with an
 * expected list.
 */
#pragma once
// A vibrator for tests: remembers every pulse.

#include <vector>

#include "platform/Vibrator.h"

namespace longbar {

class ScriptedVibrator final : public Vibrator {
  public:
    struct Pulse {
        int milliseconds;
        int amplitude;  // 0: the default strength
        bool operator==(const Pulse&) const = default;
    };

    // Recorded with amplitude 0, so Vibrate(20) compares equal to Vibrate(20, 0).
    void Vibrate(int milliseconds) override { pulses_.push_back({milliseconds, 0}); }
    void Vibrate(int milliseconds, int amplitude) override {
        pulses_.push_back({milliseconds, amplitude});
    }
    const std::vector<Pulse>& Pulses() const { return pulses_; }
    void Clear() { pulses_.clear(); }

  private:
    std::vector<Pulse> pulses_;
};

}  // namespace longbar
