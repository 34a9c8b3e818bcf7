#pragma once
// A rail the stick slides on over a gap. Sparks follow the contact; a dead-end
// rail makes the runner let go of the stick when the contact ends.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace eng {
class ParticleSystem;
struct Collision;
}  // namespace eng

namespace longbar {

class Rail final : public eng::Behaviour {
    LB_COMPONENT(Rail)

  public:
    bool IsDeadEnd = false;
    eng::Ref<eng::ParticleSystem> SparkPs;

    void Visit(eng::FieldVisitor& v) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

  private:
    void PlaceSparks(const eng::Collision& collision);
};

}  // namespace longbar
