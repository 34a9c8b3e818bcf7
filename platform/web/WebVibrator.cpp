#include "platform/web/WebVibrator.h"

#include <emscripten/emscripten.h>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

// A user gesture must have happened first; before it the browser ignores the
// call, which is what a phone with vibration switched off does too.
// JavaScript, kept as written.

// clang-format off
EM_JS(void, lb_web_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

namespace longbar {

void WebVibrator::Vibrate(int milliseconds) {
    lb_web_vibrate(milliseconds);
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("haptic", "ms", milliseconds);
    }
}

void WebVibrator::Vibrate(int milliseconds, int amplitude) {
    lb_web_vibrate(milliseconds);
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("haptic", "ms", milliseconds, "amplitude", amplitude);
    }
}

}  // namespace longbar
