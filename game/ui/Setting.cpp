#include "game/ui/Setting.h"

#include <string>

#include "engine/prefs/Prefs.h"

namespace longbar {

bool Setting::ReadVibrating() {
    return eng::Prefs::GetInt(std::string(VibrationKey), 1) == 1;
}

void Setting::Awake() {
    IsVibrating = ReadVibrating();
}

}  // namespace longbar
