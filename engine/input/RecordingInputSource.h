#pragma once
// Passes another source's input through to the InputSystem untouched and
// writes it down as an InputScript, so that a run (the desktop's, the
// autopilot's) can be replayed headless through a ScriptedInputSource.
//
// What is written down is what the frame left the InputSystem holding, not
// the raw device events: after the wrapped source's pump the recorder
// compares the system with how it found it and writes the fewest events that
// leave it in that state (a press and a release in one frame stay two events,
// in the order that ends where the frame ended; moves the frame passed over
// are not kept, since nothing could see them). Each event names its frame
// (and carries the frame's input clock for the reader), so a replay runs it
// in the same frame.
// The script's screen is the system's size after the first pump.
//
//   pointer   pointer_down / pointer_move / pointer_up at their pixels, and
//             pointer_leave when the frame ended with the pointer gone
//   keys      key_down (held) and key_up as the keys went down and up
//   screen    resize when the screen's size changed after the first frame
//   pause     pause / resume when the wrapped source's pump changed the
//             engine's paused state; quit when it asked for it
//
// The loop that runs the frames reports what happens between them: each
// frame's length (BeginFrame, before the frame) and the window's own pauses
// and resumes (WindowPaused), which the replay then plays before the same
// frame. A pause the game makes itself (an ad on screen) is not input and is
// not written down: the replay makes it again. Clicks by path reach the UI
// without passing through the system's state and are not recorded.
//
// A run whose loop reported its frames replays with the same frame lengths,
// the same input in the same frames and the same pauses between them, so it
// plays the same run; so does a fixed-step run at the simulator's own rate.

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

    // Before each frame, its length as the engine will be given it.
    void BeginFrame(double length) { script_.steps.push_back(length); }
    // The window paused or resumed the engine between frames.
    void WindowPaused(bool paused);
    // What the replay's host must share with the recorded run (see InputScript).
    void SetClock(std::string localTime) { script_.clock = std::move(localTime); }
    void SetViewerClosesAds(bool closes) { script_.viewerClosesAds = closes; }
    void SetOffline(bool offline) { script_.offline = offline; }

    const InputScript& Script() const { return script_; }
    bool Save(const std::string& file, std::string& error) const {
        return script_.Save(file, error);
    }

  private:
    void Add(InputEventType type, double t, Vec2 position = {0, 0}, Key key = Key::None);
    void RecordPointer(const InputSystem& system, bool wasHeld, bool wasPresent, Vec2 at,
                       double now);
    void RecordKeys(const InputSystem& system, const bool (&wasHeld)[kKeyCount], double now);

    InputSource& source_;
    InputScript script_;
    bool started_ = false;
    long pumps_ = 0;
    double lastNow_ = 0;
};

}  // namespace eng
