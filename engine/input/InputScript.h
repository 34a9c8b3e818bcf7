#pragma once
// A headless run's input, as the simulator reads it:
//
//   {"screen": [1080, 1920], "events": [EVENT, ...]}
//
//   {"t": s, "type": "pointer_down" | "pointer_move" | "pointer_up", "x": px, "y": px}
//   {"t": s, "type": "pointer_leave"}
//   {"t": s, "type": "drag", "dx": screen widths, "duration": s}
//   {"t": s, "type": "key_down", "key": "Space", "hold": true}
//   {"t": s, "type": "key_up", "key": "Space"}
//   {"t": s, "type": "resize", "width": px, "height": px}
//   {"t": s, "type": "click", "path": "Canvas/Panel/Button"}
//   {"t": s, "type": "pause" | "resume" | "quit"}
//
// Pixels have the origin at the bottom-left, y up. "screen" is optional
// (1080 x 1920); "duration" is optional (0). A key_down is a tap unless it
// has "hold": true, which keeps the key down until its key_up. Events may be
// listed in any order; they run in time order, and in listed order at equal
// times. A field that is missing, of the wrong kind or unknown is an error
// naming the event and the field.
//
// Any event but a drag may instead name its frame (counted from 0), as a
// recording does: "frame": n runs it in that frame's input phase whatever the
// clock says (a clock that stands still while paused cannot tell paused
// frames apart), and a pause or resume with "before_frame": n runs between
// frames, before frame n begins, where a window's own pause lands. Its "t" is
// then only for reading; such events run in listed order within their frame.
//
// A recorded window run adds, all optional:
//
//   "steps": [s, ...]          each frame's length as the window fed it; a
//                              replay runs exactly these frames
//   "clock": "YYYY-MM-DDTHH:MM:SS"   the device's local time at the start,
//                              running on with game time (as longbar-sim --clock)
//   "viewer_closes_ads": true  the person at the screen ends the ads
//   "offline": true            the device had no network

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace eng {

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    Drag,
    KeyDown,
    KeyUp,
    PointerLeave,
    Resize,
    Click,
    Pause,
    Resume,
    Quit
};

struct InputScriptEvent {
    double t = 0;
    InputEventType type = InputEventType::PointerDown;
    Vec2 position{0, 0};    // pointer events
    double dx = 0;          // drag, in screen widths
    double duration = 0;    // drag
    Key key = Key::None;    // key_down, key_up
    bool hold = false;      // key_down: held until its key_up, not a tap
    int width = 0;          // resize
    int height = 0;         // resize
    std::string path;       // click
    long frame = -1;        // runs in this frame rather than at t; -1 for none
    long beforeFrame = -1;  // pause, resume: before this frame begins; -1 for none
    size_t index = 0;       // position in the file, for messages
};

class InputScript {
  public:
    int width = 1080;
    int height = 1920;
    std::vector<InputScriptEvent> events;  // sorted by t
    std::vector<double> steps;             // frame lengths; empty for fixed ones
    std::string clock;                     // empty: the run's own clock
    bool viewerClosesAds = false;
    bool offline = false;

    static constexpr uintmax_t kMaxFileBytes = 64u << 20;

    // False with `error` set on the first problem; `out` is then unspecified.
    static bool Parse(const nlohmann::json& document, InputScript& out, std::string& error);
    static bool ParseText(std::string_view text, InputScript& out, std::string& error);
    static bool Load(const std::string& file, InputScript& out, std::string& error);

    // The document Parse reads back to this script (the events in time
    // order, one per line when written by Save).
    std::string ToText() const;
    // False with `error` set when the file cannot be written.
    bool Save(const std::string& file, std::string& error) const;
};

std::string_view InputEventTypeName(InputEventType type);

}  // namespace eng
