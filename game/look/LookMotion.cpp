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
        transform().SetLocalPosition(basePosition_ + eng::Vec3(0, bobHeight * s, 0));
    }
    if (twinkle > 0 && twinklePeriod > 0) {
        // A short flash in each period, dark the rest of it.
        const float cycle = std::fmod(now / twinklePeriod + phase_ * 3.7f, 1.0f);
        const float flash = std::max(0.0f, 1 - std::fabs(cycle - 0.5f) * 6);
        transform().SetLocalScale(baseScale_ * (flash * twinkle));
    }
}

}  // namespace longbar
