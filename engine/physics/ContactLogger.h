#pragma once
// A debugging aid: logs every contact event of its object as
// "<event> <other object's name>", e.g. "enter Floor" or "trigger exit Gate".

#include "engine/core/Behaviour.h"

namespace eng {

class ContactLogger final : public Behaviour {
    LB_COMPONENT(ContactLogger)

  public:
    // Also log the Stay events (one per step while touching).
    bool logStay = false;

    void Visit(FieldVisitor& v) override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace eng
