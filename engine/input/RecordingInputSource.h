#pragma once
// Passes another source's input through to the InputSystem untouched and
// writes it down as an InputScript, so that a run (the desktop's, the
// autopilot's) can be replayed headless through a ScriptedInputSource.
//
// What is written down is what the frame left the InputSystem holding, not
// the raw device events: after the wrapped source's pump the recorder
// compares the system with how it found it and writes the fewest pointer
// events that leave it in that state (a press and a release in one frame stay
// two events, in the order that ends where the frame ended; moves the frame
// passed over are not kept, since nothing could see them). Each event carries
// the frame's input clock, so a replay runs it in the frame with that clock.
// The script's screen is the system's size after the first pump.
//
//   pointer   pointer_down / pointer_move / pointer_up at their pixels
//   keys      key_down for each key that went down: a script's key is a tap,
//             so a held key replays as released one frame later
//   pause     pause / resume when the engine's paused state changed, whoever
//             changed it: during the wrapped source's pump at this frame's
//             clock; between frames (the window's Esc or focus) at the clock
//             of the frame before, whose replay then lets the next frame start
//             paused as the recorded one did; quit when the wrapped source
//             asked for it
//
// Not representable in a script, so not recorded: the pointer leaving the
// window (a replayed pointer stays present), later changes of the screen
// size, and clicks by path, which reach the UI without passing through the
// system's state.
//
// For a fixed-step run the replay feeds the same state in the same frames, so
// it plays the same run. A desktop run's frames have varying lengths: its
// replay gets each event in the first fixed frame whose clock has reached the
// event's time, which is close but not the same run.

#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace eng {

class RecordingInputSource final : public InputSource {
  public:
    // `source` is not owned and must outlive the recorder's pumps.
    explicit RecordingInputSource(InputSource& source) : source_(source) {}

    void Pump(InputSystem& system, double now) override;

    const InputScript& Script() const { return script_; }
    bool Save(const std::string& file, std::string& error) const {
        return script_.Save(file, error);
    }

  private:
    void Add(InputEventType type, double t, Vec2 position = {0, 0}, Key key = Key::None);
    void RecordPause(const InputSystem& system, double t);

    InputSource& source_;
    InputScript script_;
    bool started_ = false;
    bool paused_ = false;
    double lastNow_ = 0;
};

}  // namespace eng
