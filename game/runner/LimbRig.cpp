/*
 * Finds the body's limb objects by name once, on waking, then moves those still under animation to
 * the current pose late in each frame. Ownership is decided limb by limb, so some can be simulated
 * while others stay posed.
 */
#include "game/runner/LimbRig.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace longbar {

void LimbRig::Awake() {
    const auto& shapes = RunnerPose::Shapes();
    for (size_t i = 0; i < bones_.size(); ++i) {
        eng::Transform* limb = transform().Find(shapes[i].name);
        bones_[i].limb = limb;
        bones_[i].body = limb ? limb->gameObject().GetComponent<eng::Rigidbody>() : nullptr;
    }
    animator_ = gameObject().GetComponentInParent<eng::Animator>();
    skin_ = gameObject().GetComponent<eng::SkinnedMeshRenderer>();
    // Spreads bodies over 97 time offsets: an id of 100 leaves 3, which gives 0.411 seconds.
    phase_ = static_cast<float>(InstanceId() % 97) * 0.137f;
}

eng::Transform* LimbRig::LimbAt(RunnerPose::Limb limb) const {
    return bones_[static_cast<size_t>(limb)].limb.Get();
}

void LimbRig::LateUpdate() {
    RunnerPose::Frames frames;
    bool placed = false;
    for (size_t i = 0; i < bones_.size(); ++i) {
        eng::Transform* limb = bones_[i].limb.Get();
        // A limb that is gone or has another parent is skipped, since the pose is relative to this
        // body.
        if (!limb || limb->Parent() != &transform()) continue;
        if (const eng::Rigidbody* body = bones_[i].body.Get(); body && !body->isKinematic) continue;
        // Posed once per frame at most, and not at all when physics holds each limb.
        if (!placed) {
            const eng::SkinnedMeshRenderer* skin = skin_;
            const RunnerPose::Pose pose =
                RunnerPose::Of(animator_, skin ? std::string_view(skin->poseState) : "Idle");
            RunnerPose::Place(pose, static_cast<float>(engine().Clock().time) + phase_, frames,
                              turns_);
            placed = true;
        }
        // The fourth column is the position; the upper 3x3 must be a pure rotation for the
        // quaternion to be valid.
        limb->SetLocalPositionAndRotation(eng::Vec3(frames[i][3]),
                                          glm::quat_cast(glm::mat3(frames[i])));
    }
}

}  // namespace longbar
