#pragma once
// The character body's ragdoll: off while the runner is alive, switched on at
// death so that the limbs fall limp under physics.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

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
    bool active_ = false;
};

}  // namespace longbar
