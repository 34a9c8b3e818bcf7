#pragma once
// A headless run's input, as the simulator reads it:
//
//   {"screen": [1080, 1920], "events": [EVENT, ...]}
//
//   {"t": s, "type": "pointer_down" | "pointer_move" | "pointer_up", "x": px, "y": px}
//   {"t": s, "type": "drag", "dx": screen widths, "duration": s}
//   {"t": s, "type": "key_down", "key": "Space"}
//   {"t": s, "type": "click", "path": "Canvas/Panel/Button"}
//   {"t": s, "type": "pause" | "resume" | "quit"}
//
// Pixels have the origin at the bottom-left, y up. "screen" is optional
// (1080 x 1920); "duration" is optional (0). Events may be listed in any
// order; they run in time order, and in listed order at equal times. A field
// that is missing, of the wrong kind or unknown is an error naming the event
// and the field.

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
    Click,
    Pause,
    Resume,
    Quit
};

struct InputScriptEvent {
    double t = 0;
    InputEventType type = InputEventType::PointerDown;
    Vec2 position{0, 0};  // pointer events
    double dx = 0;        // drag, in screen widths
    double duration = 0;  // drag
    Key key = Key::None;  // key_down
    std::string path;     // click
    size_t index = 0;     // position in the file, for messages
};

class InputScript {
  public:
    int width = 1080;
    int height = 1920;
    std::vector<InputScriptEvent> events;  // sorted by t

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
