#pragma once
// A saw that began touching the stick in a physics step and may cut it.

#include "engine/core/Math.h"

namespace longbar {

struct SawContact {
    eng::Vec3 HitPosition{0, 0, 0};  // the saw's world position
    float SawLength = 0;             // its cutting edge along X

    SawContact() = default;
    SawContact(const eng::Vec3& hitPosition, float sawLength)
        : HitPosition(hitPosition), SawLength(sawLength) {}
};

}  // namespace longbar
