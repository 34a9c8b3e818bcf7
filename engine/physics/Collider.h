#pragma once
// Base of the box, sphere and capsule colliders.
//
// Colliders of an object and its children down to the next Rigidbody form one
// compound shape on that body; a collider with no enabled Rigidbody above it is
// static. Shapes follow the lossy scale of their transform. Changing `center`,
// the shape's fields, `isTrigger`, the object's layer or its transform is picked
// up before the next physics step: the authored fields are set through their
// setters, which tell the physics world, so a step syncs only what changed. A trigger never pushes
// anything; it only reports OnTrigger* to both sides.
//
// A collider takes part while it is enabled and its object is active; it joins
// the PhysicsWorld of its engine (see PhysicsWorld.h). Disabling it, or
// deactivating or destroying its object, sends the matching Exit at once.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderProxy.h"

namespace eng {

class Rigidbody;

// The shape hooks (ShapeSource) are the collider types' business and the
// proxy's: private to everyone else.
class Collider : public Component, private ShapeSource {
  public:
    Collider();
    ~Collider() override;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);

    // The body this collider moves with; null when it is static.
    Rigidbody* AttachedRigidbody() const { return proxy_.Body(); }

    // The Bullet side, which the physics world drives.
    ColliderProxy& Proxy() { return proxy_; }
    const ColliderProxy& Proxy() const { return proxy_; }

  protected:
    // A shape field of the collider type changed.
    void FieldsChanged() { proxy_.MarkChanged(); }

  private:
    ColliderProxy proxy_;
    Vec3 center_{0, 0, 0};
    bool isTrigger_ = false;
};

}  // namespace eng
