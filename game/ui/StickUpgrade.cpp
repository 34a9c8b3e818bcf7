#include "game/ui/StickUpgrade.h"

#include "game/flow/SavedState.h"

namespace longbar {

float StickUpgrade::GetStickSize() {
    return static_cast<float>(SavedState::Get(CurrentUpgradeKey)) * 0.1f + 1.0f;
}

}  // namespace longbar
