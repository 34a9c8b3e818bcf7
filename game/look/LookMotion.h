#pragma once
// Motion that only the eye sees, on an object that carries a look and no
// collider: a spin (a saw's blade, a gem's facets), a bob (a stick pickup
// floating over the course) and a twinkle (a sparkle flashing now and then).
// It moves its own transform about where the object was authored; clocked by
// the engine's game time, phased by where the object stands so a row of
// pieces does not move in step. Gameplay never reads what it moves.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace longbar {

class LookMotion final : public eng::Behaviour {
    LB_COMPONENT(LookMotion)

  public:
    eng::Vec3 spin{0, 0, 0};  // degrees per second about the local axes
    float bobHeight = 0;      // metres up and down (in the world) from the authored place
    float bobPeriod = 1.6f;   // seconds
    float twinkle = 0;        // 0 none; else the scale flashes from 0 to 1 and back
    float twinklePeriod = 1.4f;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

  private:
    eng::Vec3 basePosition_{0, 0, 0};
    eng::Quat baseRotation_{1, 0, 0, 0};
    eng::Vec3 baseScale_{1, 1, 1};
    float phase_ = 0;
};

}  // namespace longbar
