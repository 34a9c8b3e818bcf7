#pragma once
// What the course answers the player with, on the runner: wood chips and a
// short camera shake at a saw cut, a glow swelling and a "+1 / +2 / +5" over
// a taken stick pickup, drops and smoke where the stick melts over lava, a
// burst on the stair tile landed on. The runner calls in at each moment; the
// landing ring (the runner's LandParticle) and the sparks under a ridden rail
// (each rail's SparkPs) are drawn by their own effects and only traced here.
//
// Every effect is a pooled copy, made when the runner starts, and writes one
// trace line,
// {"ev": "effect", "name": ...}, so a headless run shows what a player saw.
// The shake moves the picture only (Camera::SetShake), never the camera's
// transform, so nothing the game computes from the camera changes.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace longbar {

class ParticlePool;
class PopupLabel;

class RunEffects final : public eng::Behaviour {
    LB_COMPONENT(RunEffects)

  public:
    eng::Ref<ParticlePool> Chips;      // a saw cut
    eng::Ref<ParticlePool> Glow;       // a taken stick pickup
    eng::Ref<PopupLabel> Popup;        // its "+N"
    eng::Ref<ParticlePool> MeltBurst;  // molten drops falling into lava, smoke rising off it
    eng::Ref<ParticlePool> Reward;     // the stair tile landed on
    float ShakeDuration = 0.28f;       // seconds
    float ShakeStrength = 0.16f;       // metres at its start

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    void Cut(const eng::Vec3& at);
    void Pickup(const eng::Vec3& at, int count);
    void Land(const eng::Vec3& at);
    void Rails(bool riding);
    void Melt(const eng::Vec3& at);
    void Stair(const eng::Vec3& at, int multiplier);

    bool Shaking() const { return shakeLeft_ > 0; }

  private:
    void Trace(const char* name);
    void Shake();

    float shakeLeft_ = 0;
    float shakeClock_ = 0;
};

}  // namespace longbar
