#pragma once
// A trigger volume that moves the runner to ExitPortal's lane and distance,
// keeping its height. Anything but the runner passes through untouched.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace longbar {

class Teleport : public eng::Behaviour {
    LB_COMPONENT(Teleport)

  public:
    // Authored.
    eng::Ref<eng::Transform> ExitPortal;

    void Visit(eng::FieldVisitor& v) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace longbar
