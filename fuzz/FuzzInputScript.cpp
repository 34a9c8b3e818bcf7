#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

namespace {

bool Finite(const eng::Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// A script that parses holds what its reader promises, and played into an
// input system (at each event's time, then past the end of the last drag)
// it never puts the pointer at an infinity or a NaN: steering and the UI take
// it as it is.
int FuzzInputScript(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::InputScript script;
    std::string error;
    if (!eng::InputScript::ParseText(text, script, error)) return 0;
    Expect(script.width > 0 && script.height > 0, "the screen has a size");
    Expect(std::is_sorted(script.events.begin(), script.events.end(),
                          [](const auto& a, const auto& b) { return a.t < b.t; }),
           "the events are in time order");
    double end = 0;
    for (const eng::InputScriptEvent& e : script.events) {
        Expect(std::isfinite(e.t) && e.t >= 0, "an event's time is finite and not negative");
        Expect(Finite(e.position) && std::isfinite(e.dx), "an event's values are finite");
        Expect(std::isfinite(e.duration) && e.duration >= 0, "a drag's duration is finite");
        end = std::max(end, e.t + e.duration);
    }

    eng::Engine engine(eng::test::QuietConfig());
    eng::InputSystem input(engine);
    eng::ScriptedInputSource source(script);
    const auto pump = [&](double now) {
        source.Pump(input, now);
        Expect(Finite(input.PointerPosition()), "the pointer stays at a finite place");
    };
    for (const eng::InputScriptEvent& e : script.events) pump(e.t);
    // Doubled, so that even at times where a second is below the rounding
    // the last drag is past its end.
    for (int i = 1; i <= 3; ++i) pump(2 * end + i);
    Expect(source.Finished(), "every event ran and every drag ended");
    return 0;
}

}  // namespace longbar::fuzz
