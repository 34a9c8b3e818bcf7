#pragma once
// A magnet pickup: taken by the runner, it rides along for `Duration` seconds
// and makes stick pickups inside its larger trigger fly to the runner. It
// carries its own kinematic body, so its triggers are its own and not part of
// the runner's shape (the runner would otherwise collect pickups at once).

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace eng {
class Animation;
class Collider;
class ParticleSystem;
}  // namespace eng

namespace longbar {

class Magnet final : public eng::Behaviour {
    LB_COMPONENT(Magnet)

  public:
    float Duration = 5;
    eng::Ref<eng::Collider> PlayerCol;
    eng::Ref<eng::Collider> StickCol;
    eng::Ref<eng::GameObject> MagnetModel;
    eng::Ref<eng::ParticleSystem> PS;
    eng::Ref<eng::Animation> Anim;
    bool IsActivated = false;

    Magnet();
    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void Activate(eng::GameObject& Target);
    void DisableMagnet();
};

}  // namespace longbar
