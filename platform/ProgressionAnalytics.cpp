/*
 * Traces each progression event when an engine is current, then hands it to the subclass's Send.
 * Initialize is not called on the way, so Send must cope without it.
 */
#include "platform/ProgressionAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace longbar {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

void ProgressionAnalytics::Initialize() {
    if (initialized_) return;
    // Set first, so OnInitialize runs at most once, even if it fails.
    initialized_ = true;
    OnInitialize();
}

void ProgressionAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("progression", "status", ProgressionStatusName(status), "name",
                                std::string(name));
    }
    Send(status, name);
}

}  // namespace longbar
