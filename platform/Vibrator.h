#pragma once
// The device's vibrator: a pulse of some milliseconds at the default
// strength, or with an amplitude (1..255). The settings gate and the throttle
// belong to the game (Haptics); a vibrator only vibrates.

namespace longbar {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
};

}  // namespace longbar
