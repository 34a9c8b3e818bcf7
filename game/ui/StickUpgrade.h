#pragma once
// The permanent stick-length upgrade. The runner asks it for the starting
// length of each stick side; the upgrade panel joins it later.

#include <string_view>

#include "engine/core/Behaviour.h"

namespace longbar {

class StickUpgrade : public eng::Behaviour {
    LB_COMPONENT(StickUpgrade)

  public:
    static constexpr std::string_view CurrentUpgradeKey = "CubeUP";

    // 1 + 0.1 x the saved upgrade level.
    static float GetStickSize();
};

}  // namespace longbar
