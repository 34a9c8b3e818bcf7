#include "services/pool/ParticlePool.h"

#include <vector>

#include "engine/render/RenderRegistry.h"

namespace longbar {

ParticlePool::ParticlePool() {
    Bind("Finish", &ParticlePool::Finish);
}

void ParticlePool::Visit(eng::FieldVisitor& v) {
    PooledMonobehaviour::Visit(v);
    v.Field("Particle", Particle);
    v.Field("ParticleDuration", ParticleDuration);
}

void ParticlePool::ObjectInitiated() {
    // A copy's first play, in the middle of a level, puts its effects on the
    // engine's draw list: the room for them is made now, while the pool grows.
    std::vector<eng::ParticleSystem*> systems;
    gameObject().GetComponentsInChildren(systems, true);
    systems_ = static_cast<int>(systems.size());
    eng::RenderList<eng::ParticleSystem>::Expect(engine(), systems_);
    // Effects are returned by their timer, not by deactivation, so a new copy
    // is idle from the moment it exists.
    if (OnDestroyEvent) OnDestroyEvent();
}

void ParticlePool::OnDisable() {}

void ParticlePool::OnDestroy() {
    if (systems_ > 0) eng::RenderList<eng::ParticleSystem>::Expect(engine(), -systems_);
}

ParticlePool* ParticlePool::Play(const eng::Vec3& pos, float size, bool Auto) {
    if (!pool) pool = &Pool::GetPool(*this);
    auto* copy = pool->Get<ParticlePool>();
    if (!copy) return nullptr;
    copy->gameObject().SetActive(true);
    copy->transform().SetLocalScale(eng::Vec3(size, size, size));
    copy->transform().SetLocalPosition(pos);
    if (copy->Particle) copy->Particle->Play();
    if (Auto) copy->CountDown();
    return copy;
}

void ParticlePool::CountDown() {
    Invoke("Finish", ParticleDuration);
}

void ParticlePool::Finish() {
    if (Particle) Particle->Stop();
    if (OnDestroyEvent) OnDestroyEvent();
}

void ParticlePool::Attach(eng::Transform& target) {
    transform().SetParent(&target, true);
    transform().SetLocalPosition(eng::kVec3Zero);
    transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
    transform().SetLocalScale(eng::kVec3One);
}

void ParticlePool::SetForward(const eng::Vec3& Direction) {
    transform().SetRotation(eng::QuatLookRotation(Direction));
}

void ParticlePool::PlayOneTimeUse() {
    CountDown();
    if (Particle) Particle->Play();
}

}  // namespace longbar
