#include "services/pool/ParticlePool.h"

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
    // Effects are returned by their timer, not by deactivation, so a new copy
    // is idle from the moment it exists.
    if (OnDestroyEvent) OnDestroyEvent();
}

void ParticlePool::OnDisable() {}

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
