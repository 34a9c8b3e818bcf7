#pragma once
// Plays an InputScript into the InputSystem, for headless runs.
//
// An event runs in the first frame whose input clock (InputSystem::InputClock)
// has reached its time, or in the frame it names ("frame", frames counted by
// the pumps from 0). Within a frame, events run in script order, those by
// time first.
//
// A drag presses at the pointer's position (the screen centre if there has
// been no pointer yet; it keeps an already held pointer), moves in each later
// frame to start + dx * screen width * min(1, (now - t) / duration), reaching
// exactly start + dx * screen width in the frame where t + duration is due,
// and releases there in the following frame. The press frame itself never
// moves, so even a drag of duration 0 gives a press, a move and a release in
// three frames. A pointer event during a drag ends the drag where it is.
//
// key_down is a tap: down in its frame, up in the next; with "hold" it stays
// down until its key_up. pointer_leave takes the pointer's hover away (a held
// press stays held), resize changes the screen. pause and resume set the
// engine's paused state, quit asks it to quit, and click goes to the
// InputSystem's click handler (the UI). A click that fails is logged as an
// error and counted, so the simulator can fail the run.
//
// The loop that runs the frames calls BeginFrame before each one: it plays
// the pauses and resumes that belong before that frame ("before_frame") and
// gives the frame's length, the script's recorded step while there is one.

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"

namespace eng {
class Engine;
}

namespace eng {

class ScriptedInputSource final : public InputSource {
  public:
    explicit ScriptedInputSource(InputScript script);

    void Pump(InputSystem& system, double now) override;

    // Before each frame: the between-frame pauses and resumes due before it,
    // and its length (`fixedLength` once the script's steps, if any, are used up).
    double BeginFrame(Engine& engine, double fixedLength);
    // The script has its frames' lengths: it ends with its last step.
    bool Stepped() const { return !script_.steps.empty(); }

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
    // Events by their frame, and the pauses and resumes before a frame.
    std::vector<size_t> framed_;
    std::vector<size_t> between_;
    size_t nextFramed_ = 0;
    size_t nextBetween_ = 0;
    long pumps_ = 0;
    long framesBegun_ = 0;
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
