#pragma once
// A relay: every collider entering its trigger volume, whatever it is and
// however often it comes back, is passed on to the listeners authored in
// CollisionEnter. Filtering is the listeners' job.

#include "engine/core/Behaviour.h"
#include "game/course/ColliderEvent.h"

namespace longbar {

class CollidersMassager : public eng::Behaviour {
    LB_COMPONENT(CollidersMassager)

  public:
    // Authored.
    ColliderEvent CollisionEnter;

    void Visit(eng::FieldVisitor& v) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace longbar
