#pragma once
// The runner figure's limbs as objects of their own, so that physics can take
// them over: the children of the body named after RunnerPose's limbs, each
// with its box collider and body. Each frame a limb that is still the body's
// child and not simulated (kinematic, or with no body) is put where the pose
// of the Animator's state places it; a simulated limb is left where physics
// puts it. The figure drawn for the body dresses the limbs where they stand.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/runner/RunnerPose.h"

namespace eng {
class Animator;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace eng

namespace longbar {

class LimbRig : public eng::Behaviour {
    LB_COMPONENT(LimbRig)

  public:
    void Awake() override;
    void LateUpdate() override;

    // The object standing for `limb`; null when the body has none.
    eng::Transform* LimbAt(RunnerPose::Limb limb) const;

  private:
    struct Bone {
        eng::Ref<eng::Transform> limb;
        eng::Ref<eng::Rigidbody> body;
    };
    std::array<Bone, RunnerPose::kLimbCount> bones_{};
    // The pose's sources, found when the body wakes.
    eng::Ref<eng::Animator> animator_;
    eng::Ref<eng::SkinnedMeshRenderer> skin_;
    // The joints' angles of the last frame's pose.
    RunnerPose::Turns turns_;
    // Shifts the pose in time so that a crowd of bodies does not move in lockstep.
    float phase_ = 0;
};

}  // namespace longbar
