#include "game/ui/Setting.h"

#include "engine/core/Engine.h"
#include "game/flow/SavedState.h"

namespace longbar {

namespace {

struct VibrationSwitch final : eng::Extension {
    bool on = true;
};

}  // namespace

bool Setting::IsVibrating() {
    const eng::Engine* engine = eng::Engine::CurrentOrNull();
    if (!engine) return true;
    const VibrationSwitch* vibration = engine->FindExt<VibrationSwitch>();
    return !vibration || vibration->on;
}

void Setting::SetVibrating(bool on) {
    eng::Engine::Current().Ext<VibrationSwitch>().on = on;
}

bool Setting::ReadVibrating() {
    return SavedState::Get(VibrationKey);
}

void Setting::Awake() {
    SetVibrating(ReadVibrating());
}

}  // namespace longbar
