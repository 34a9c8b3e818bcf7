#pragma once
// A chest on the course: the runner running into it marks the level as
// having a chest (the win flow offers it then), hides the model and plays
// the burst with its child effects. Anything but the runner's body passes.
//
// Trace: "chest" {object}.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
class ParticleSystem;
}  // namespace eng

namespace longbar {

class Chest : public eng::Behaviour {
    LB_COMPONENT(Chest)

  public:
    // Authored.
    eng::Ref<eng::GameObject> Graphics;
    eng::Ref<eng::ParticleSystem> CollectPS;

    void Visit(eng::FieldVisitor& v) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace longbar
