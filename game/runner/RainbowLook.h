#pragma once
// Rainbow mode's look and timer, on the runner's fields: the stick drawn with
// RainbowMat and its texture scrolling one height per second, the rainbow
// trail, and the camera's rainbow framing. Each activation schedules its own
// "GoNormalMode" 10 s later and none is cancelled, so a second activation
// neither extends the mode nor moves its end; it only restarts the scroll.
//
//   void PlayerController::GoRainbowMode() { RainbowLook::GoRainbowMode(*this); }
//   void PlayerController::GoNormalMode()  { RainbowLook::GoNormalMode(*this); }
//   per frame, step 7:  if (RainbowMode) RainbowLook::Scroll(*this, eng::Time::DeltaTime());

namespace longbar {

class PlayerController;

class RainbowLook {
  public:
    static constexpr float kDuration = 10;
    static constexpr const char* kEndCall = "GoNormalMode";

    static void GoRainbowMode(PlayerController& runner);
    static void GoNormalMode(PlayerController& runner);
    static void Scroll(PlayerController& runner, float frameTime);
};

}  // namespace longbar
