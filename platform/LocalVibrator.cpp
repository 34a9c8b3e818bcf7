/*
 * Emits a trace event for each pulse; without a current engine a pulse does nothing. The form with
 * two arguments adds the amplitude as a second field.
 */
#include "platform/LocalVibrator.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace longbar {

void LocalVibrator::Vibrate(int milliseconds) {
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("haptic", "ms", milliseconds);
    }
}

void LocalVibrator::Vibrate(int milliseconds, int amplitude) {
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("haptic", "ms", milliseconds, "amplitude", amplitude);
    }
}

}  // namespace longbar
