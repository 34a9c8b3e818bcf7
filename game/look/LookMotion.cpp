#include "game/look/LookMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace longbar {

namespace {
constexpr float kTau = 6.2831853f;
}

void LookMotion::Visit(eng::FieldVisitor& v) {
    v.Field("spin", spin);
    v.Field("bobHeight", bobHeight);
    v.Field("bobPeriod", bobPeriod);
    v.Field("twinkle", twinkle);
    v.Field("twinklePeriod", twinklePeriod);
}

void LookMotion::Awake() {
    basePosition_ = transform().LocalPosition();
    baseRotation_ = transform().LocalRotation();
    baseScale_ = transform().LocalScale();
    const eng::Vec3 at = transform().Position();
    phase_ = std::fmod(std::fabs(at.x * 0.37f + at.z * 0.11f), 1.0f);
}

void LookMotion::Update() {
    const auto now = static_cast<float>(std::fmod(eng::Time::Now(), 3600.0));
    if (spin != eng::Vec3(0)) {
        const eng::Vec3 turned(std::fmod(spin.x * now, 360.0f), std::fmod(spin.y * now, 360.0f),
                               std::fmod(spin.z * now, 360.0f));
        transform().SetLocalRotation(baseRotation_ * eng::QuatFromEuler(turned));
    }
    if (bobHeight != 0 && bobPeriod > 0) {
        const float s = std::sin(kTau * (now / bobPeriod + phase_));
        // Up in the world, whatever the parent's turn and scale (a pickup
        // lies on its side, a few centimetres thick).
        eng::Vec3 up = eng::kVec3Up;
        if (const eng::Transform* parent = transform().Parent()) {
            up = glm::inverse(parent->Rotation()) * up;
            const eng::Vec3 scale = parent->LossyScale();
            for (int axis = 0; axis < 3; ++axis) {
                if (std::fabs(scale[axis]) > 1e-6f) up[axis] /= scale[axis];
            }
        }
        transform().SetLocalPosition(basePosition_ + up * (bobHeight * s));
    }
    if (twinkle > 0 && twinklePeriod > 0) {
        // A short flash in each period, dark the rest of it.
        const float cycle = std::fmod(now / twinklePeriod + phase_ * 3.7f, 1.0f);
        const float flash = std::max(0.0f, 1 - std::fabs(cycle - 0.5f) * 6);
        transform().SetLocalScale(baseScale_ * (flash * twinkle));
    }
}

}  // namespace longbar
