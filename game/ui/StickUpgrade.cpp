#include "game/ui/StickUpgrade.h"

#include <string>

#include "engine/prefs/Prefs.h"

namespace longbar {

float StickUpgrade::GetStickSize() {
    return static_cast<float>(eng::Prefs::GetInt(std::string(CurrentUpgradeKey), 0)) * 0.1f + 1.0f;
}

}  // namespace longbar
