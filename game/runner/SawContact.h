#pragma once
// A saw that touched the stick in a physics step and may cut it.

#include "engine/core/Math.h"

namespace longbar {

struct SawContact {
    eng::Vec3 position{0, 0, 0};  // the saw's world position
    float length = 0;

    SawContact() = default;
    SawContact(const eng::Vec3& sawPosition, float sawLength)
        : position(sawPosition), length(sawLength) {}
};

}  // namespace longbar
