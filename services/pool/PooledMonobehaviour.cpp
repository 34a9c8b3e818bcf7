#include "services/pool/PooledMonobehaviour.h"

namespace longbar {

void PooledMonobehaviour::Visit(eng::FieldVisitor& v) {
    v.Field("initialPoolSize", initialPoolSize);
    v.Field("OneTimeUse", OneTimeUse);
}

void PooledMonobehaviour::PreLoad() {
    Pool::GetPool(*this);
}

void PooledMonobehaviour::PreLoad(int Count) {
    Pool::GetPool(*this, Count);
}

void PooledMonobehaviour::OnDisable() {
    // Deactivating the object itself keeps the copy idle when only an
    // ancestor was switched off and is switched on again later.
    if (!gameObject().IsDestroyed()) gameObject().SetActive(false);
    if (OnDestroyEvent) OnDestroyEvent();
}

PooledMonobehaviour* PooledMonobehaviour::TakeFromPool(bool enable) {
    Pool& pool = Pool::GetPool(*this);
    PooledMonobehaviour* taken = pool.Get<PooledMonobehaviour>();
    if (taken && enable) taken->gameObject().SetActive(true);
    return taken;
}

}  // namespace longbar
