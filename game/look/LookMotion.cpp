#include "game/look/LookMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/look/LookMotionSystem.h"

namespace longbar {

namespace {
constexpr float kTau = 6.2831853f;

// What fmod(x, period) gives, sign and all, to within a rounding: the
// library's exact remainder costs more than the rest of a pose.
float Wrap(float x, float period) {
    return x - period * std::trunc(x / period);
}
const eng::Vec3 kAxes[3] = {eng::kVec3Right, eng::kVec3Up, eng::kVec3Forward};
}  // namespace

LookMotion::~LookMotion() {
    if (system_) system_->Remove(*this);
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
    const int turning = (spin.x != 0) + (spin.y != 0) + (spin.z != 0);
    spinAxis_ = turning == 0 ? -1 : turning > 1 ? 3 : spin.x != 0 ? 0 : spin.y != 0 ? 1 : 2;
}

void LookMotion::OnEnable() {
    LookMotionSystem::Of(engine()).Add(*this);
    transform().AddWatch(*this);
}

void LookMotion::OnDisable() {
    transform().RemoveWatch(*this);
    if (system_) system_->Remove(*this);
}

void LookMotion::TransformChanged() {
    if (!posing_ && system_) system_->Moved(*this);
}

eng::Quat LookMotion::SpinTurn(float rate, int axis, float now) {
    // The Euler form with two of its three turns at zero.
    const float turned = Wrap(rate * now, 360);
    return glm::angleAxis(glm::radians(turned), kAxes[axis]);
}

void LookMotion::Pose(float now) {
    posing_ = true;
    eng::Transform& t = transform();
    if (spinAxis_ == 3) {
        const eng::Vec3 turned(Wrap(spin.x * now, 360), Wrap(spin.y * now, 360),
                               Wrap(spin.z * now, 360));
        t.SetLocalRotation(baseRotation_ * eng::QuatFromEuler(turned));
    } else if (spinAxis_ >= 0) {
        t.SetLocalRotation(baseRotation_ * system_->SpinTurn(spin[spinAxis_], spinAxis_, now));
    }
    if (bobHeight != 0 && bobPeriod > 0) {
        const float s = std::sin(kTau * (now / bobPeriod + phase_));
        // Up in the world, whatever the parent's turn and scale (a pickup
        // lies on its side, a few centimetres thick).
        if (const eng::Transform* parent = t.Parent()) {
            if (bobUpStamp_ != parent->WorldChangeStamp()) {
                bobUpStamp_ = parent->WorldChangeStamp();
                bobUp_ = glm::inverse(parent->Rotation()) * eng::kVec3Up;
                const eng::Vec3 scale = parent->LossyScale();
                for (int axis = 0; axis < 3; ++axis) {
                    if (std::fabs(scale[axis]) > 1e-6f) bobUp_[axis] /= scale[axis];
                }
            }
        } else {
            bobUp_ = eng::kVec3Up;
        }
        t.SetLocalPosition(basePosition_ + bobUp_ * (bobHeight * s));
    }
    if (twinkle > 0 && twinklePeriod > 0) {
        // A short flash in each period, dark the rest of it.
        const float cycle = Wrap(now / twinklePeriod + phase_ * 3.7f, 1);
        const float flash = std::max(0.0f, 1 - std::fabs(cycle - 0.5f) * 6);
        const eng::Vec3 scale = baseScale_ * (flash * twinkle);
        // Dark for most of the period: the same scale again is no move, and
        // would only tell the children and the watches of one.
        if (std::memcmp(&scale, &t.LocalScale(), sizeof scale) != 0) t.SetLocalScale(scale);
    }
    posing_ = false;
}

}  // namespace longbar
