#pragma once
// A pooled particle effect, played at a point and handed back by timer. A
// copy stays active after its first play: it is reused in place, so particles
// already emitted live out their lifetime where they were played.

#include "engine/render/ParticleSystem.h"
#include "services/pool/PooledMonobehaviour.h"

namespace longbar {

class ParticlePool final : public PooledMonobehaviour {
    LB_COMPONENT(ParticlePool)

  public:
    eng::Ref<eng::ParticleSystem> Particle;
    float ParticleDuration = 1;
    // The template's pool, cached on the template by its first play.
    eng::Ref<Pool> pool;

    ParticlePool();
    void Visit(eng::FieldVisitor& v) override;

    void ObjectInitiated() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called on the template; returns the copy that plays.
    ParticlePool* Play(const eng::Vec3& pos, float size, bool Auto);
    void CountDown();
    void Finish();
    void Attach(eng::Transform& target);
    void SetForward(const eng::Vec3& Direction);
    void PlayOneTimeUse();

  private:
    // The copy's effects, for which the draw list keeps room (see
    // ObjectInitiated).
    int systems_ = 0;
};

}  // namespace longbar
