#pragma once
// Vibration in the browser: navigator.vibrate where the browser has it (most
// phone browsers), nothing elsewhere. Each pulse is also traced, as the local
// vibrator does, so a run reads the same on both targets.

#include "platform/Vibrator.h"

namespace longbar {

class WebVibrator final : public Vibrator {
  public:
    void Vibrate(int milliseconds) override;
    // The Vibration API has no strength: the pulse keeps its length only.
    void Vibrate(int milliseconds, int amplitude) override;
};

}  // namespace longbar
