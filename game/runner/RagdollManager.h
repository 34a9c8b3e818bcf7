#pragma once
// The character body's ragdoll: off while the runner is alive, switched on at
// death so that the limbs fall limp under physics.
//
// Switched on, the parts leave the body's hierarchy, since the runner's own
// body goes on moving after death and must no longer carry them, and they
// start with that body's motion and no spin: the swing of the pose they
// followed would throw them apart, with no joints to hold them together.
// Switched off again, they go back under the objects they came from.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
class Transform;
}

namespace longbar {

class RagdollManager : public eng::Behaviour {
    LB_COMPONENT(RagdollManager)

  public:
    // Limb bodies, each with its collider on the same object.
    std::vector<eng::Ref<eng::Rigidbody>> BodyParts;

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void ActiveRagDoll(bool Active);
    bool IsActive() const { return active_; }

  private:
    void Release();
    void Gather();

    bool active_ = false;
    // Where each part hung before it was released, by its index in BodyParts.
    std::vector<eng::Ref<eng::Transform>> homes_;
};

}  // namespace longbar
