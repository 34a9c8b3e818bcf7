#pragma once
// The permanent stick-length upgrade. The runner asks it for the starting
// length of each stick side; the upgrade panel joins it later.

#include "engine/core/Behaviour.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class StickUpgrade : public eng::Behaviour {
    LB_COMPONENT(StickUpgrade)

  public:
    static constexpr IntKey CurrentUpgradeKey = prefkeys::kCubeUp;

    // 1 + 0.1 x the saved upgrade level.
    static float GetStickSize();
};

}  // namespace longbar
