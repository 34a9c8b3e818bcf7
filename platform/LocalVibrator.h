#pragma once
// A vibrator with no motor: each pulse becomes a "haptic" trace event, so
// headless runs can see when the game would have buzzed.

#include "platform/Vibrator.h"

namespace longbar {

class LocalVibrator final : public Vibrator {
  public:
    void Vibrate(int milliseconds) override;
    void Vibrate(int milliseconds, int amplitude) override;
};

}  // namespace longbar
