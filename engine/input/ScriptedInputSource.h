#pragma once
// Plays an InputScript into the InputSystem, for headless runs.
//
// An event runs in the first frame whose input clock (InputSystem::InputClock)
// has reached its time. Within a frame, events run in script order.
//
// A drag presses at the pointer's position (the screen centre if there has
// been no pointer yet; it keeps an already held pointer), moves in each later
// frame to start + dx * screen width * min(1, (now - t) / duration), reaching
// exactly start + dx * screen width in the frame where t + duration is due,
// and releases there in the following frame. The press frame itself never
// moves, so even a drag of duration 0 gives a press, a move and a release in
// three frames. A pointer event during a drag ends the drag where it is.
//
// key_down is a tap: down in its frame, up in the next. pause and resume set
// the engine's paused state, quit asks it to quit, and click goes to the
// InputSystem's click handler (the UI). A click that fails is logged as an
// error and counted, so the simulator can fail the run.

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"

namespace eng {

class ScriptedInputSource final : public InputSource {
  public:
    explicit ScriptedInputSource(InputScript script);

    void Pump(InputSystem& system, double now) override;

    // Every event ran and no drag is still under way.
    bool Finished() const;
    int Failures() const { return failures_; }
    const InputScript& Script() const { return script_; }

  private:
    // Times of consecutive frames are sums of the frame length; the tolerance
    // keeps an event at t = 1.0 in the 60th frame of a 60 fps run.
    static constexpr double kTimeTolerance = 1e-6;

    enum class DragPhase { None, Pressed, Moving, Releasing };

    void Run(InputSystem& system, const InputScriptEvent& e);
    void AdvanceDrag(InputSystem& system, double now);

    InputScript script_;
    size_t next_ = 0;
    bool screenSent_ = false;
    std::vector<Key> tapped_;  // keys to release in the next frame

    DragPhase drag_ = DragPhase::None;
    Vec2 dragStart_{0, 0};
    float dragDistance_ = 0;  // pixels
    double dragTime_ = 0;
    double dragDuration_ = 0;
    int failures_ = 0;
};

}  // namespace eng
