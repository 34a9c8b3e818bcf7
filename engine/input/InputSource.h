#pragma once
// Where the InputSystem's events come from: the device (desktop, web) or a
// script (simulator, tests). Once per frame, in the input phase, the system
// asks its source to deliver what happened since the previous frame.

namespace eng {

class InputSystem;

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Calls the system's Feed* operations in the order things happened.
    // `now` is the input clock: game time plus the time spent paused.
    virtual void Pump(InputSystem& system, double now) = 0;
};

}  // namespace eng
