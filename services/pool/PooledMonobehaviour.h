#pragma once
// Base of every recyclable object. The template (the authored object that
// gameplay code references) keys its pool; copies return to the pool when
// they are disabled.
//
//   StickPart* piece = Part->Get<StickPart>(true);      // take, activated
//   Gem_UI* icon = GemTemplate->Get<Gem_UI>(canvas, false);
//   piece->gameObject().SetActive(false);               // back to the pool

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "services/pool/IPooledObject.h"

namespace longbar {

class Pool;

class PooledMonobehaviour : public eng::Behaviour, public IPooledObject {
    LB_COMPONENT(PooledMonobehaviour)

  public:
    int initialPoolSize = 1;
    bool OneTimeUse = false;
    // The copy's return-to-pool action, set by the pool on every copy.
    std::function<void()> OnDestroyEvent;

    int InitialPoolSize() const { return initialPoolSize; }

    void Visit(eng::FieldVisitor& v) override;

    virtual void ObjectInitiated() {}
    void PreLoad() override;
    virtual void PreLoad(int Count);
    void OnDisable() override;

    // Takes on a template, each from the template's pool.
    template <class T>
    T* Get(bool enable);
    template <class T>
    T* Get(eng::Transform* parent, bool resetTransform);
    template <class T>
    T* Get(eng::Transform* parent, const eng::Vec3& relativePosition,
           const eng::Quat& relativeRotation, bool enable);

  private:
    PooledMonobehaviour* TakeFromPool(bool enable);
};

}  // namespace longbar

#include "services/pool/Pool.h"

namespace longbar {

template <class T>
T* PooledMonobehaviour::Get(bool enable) {
    return dynamic_cast<T*>(TakeFromPool(enable));
}

template <class T>
T* PooledMonobehaviour::Get(eng::Transform* parent, bool resetTransform) {
    T* taken = Get<T>(true);
    if (!taken) return nullptr;
    taken->transform().SetParent(parent, false);
    if (resetTransform) {
        taken->transform().SetLocalPosition(eng::kVec3Zero);
        taken->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
    }
    return taken;
}

template <class T>
T* PooledMonobehaviour::Get(eng::Transform* parent, const eng::Vec3& relativePosition,
                            const eng::Quat& relativeRotation, bool enable) {
    T* taken = Get<T>(enable);
    if (!taken) return nullptr;
    taken->transform().SetParent(parent, false);
    taken->transform().SetLocalPosition(relativePosition);
    taken->transform().SetLocalRotation(relativeRotation);
    return taken;
}

}  // namespace longbar
