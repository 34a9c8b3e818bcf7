#pragma once
// A piece of the stick: cut off by a saw, melted off by lava, or a splinter
// thrown by a saw grazing the stick's end. Taken from the template's pool and
// handed back by its timed "SelfDestruct".

#include "engine/core/Object.h"
#include "services/pool/PooledMonobehaviour.h"

namespace eng {
class Rigidbody;
}

namespace longbar {

class StickPart final : public PooledMonobehaviour {
    LB_COMPONENT(StickPart)

  public:
    static constexpr float kLifetime = 2;
    static constexpr float kSplinterSpeed = 20;  // units per second along -Z

    eng::Ref<eng::Rigidbody> rb;

    StickPart();
    void Visit(eng::FieldVisitor& v) override;

    // Called on the template. Returns the piece, or null when the pool cannot
    // yield one (an authoring error).
    StickPart* Create(const eng::Vec3& pos, float length, bool IsSplinter);
    void SelfDestruct();
};

}  // namespace longbar
