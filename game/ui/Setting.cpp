#include "game/ui/Setting.h"

#include "game/flow/SavedState.h"

namespace longbar {

bool Setting::ReadVibrating() {
    return SavedState::Get(VibrationKey);
}

void Setting::Awake() {
    IsVibrating = ReadVibrating();
}

}  // namespace longbar
