#pragma once
// Base of the box, sphere and capsule colliders.
//
// Colliders of an object and its children down to the next Rigidbody form one
// compound shape on that body; a collider with no enabled Rigidbody above it is
// static. Shapes follow the lossy scale of their transform. Changing `center`,
// the shape's fields, `isTrigger`, the object's layer or its transform is picked
// up before the next physics step. A trigger never pushes anything; it only
// reports OnTrigger* to both sides.
//
// A collider takes part while it is enabled and its object is active; it joins
// the PhysicsWorld of its engine (see PhysicsWorld.h). Disabling it, or
// deactivating or destroying its object, sends the matching Exit at once.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  public:
    Vec3 center{0, 0, 0};
    bool isTrigger = false;

    Collider();
    ~Collider() override;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider moves with; null when it is static.
    Rigidbody* AttachedRigidbody() const { return owner_; }

    // Filter and lookup data that Bullet's callbacks read through user
    // pointers; the same record serves static colliders, triggers and bodies.
    struct Proxy {
        uint32_t layerBits = 0;    // layers of the colliders behind the object
        uint32_t collideMask = 0;  // layers they collide with
        Rigidbody* body = nullptr;
        Collider* collider = nullptr;  // null for a body's compound
        bool dynamic = false;          // a non-kinematic body
        bool trigger = false;
    };

  protected:
    // The shape in the collider's own space, before the transform's scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    // Resizes `shape` for `scale` if the authored fields or the scale differ
    // from what it was last sized for; true if it changed.
    virtual bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) = 0;

  private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    size_t worldIndex_ = 0;
    Rigidbody* owner_ = nullptr;  // body above this collider, if any
    int childIndex_ = -1;         // in the owner's compound; -1 when not in one
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static colliders and triggers
    bool objectInWorld_ = false;
    uint64_t stamp_ = 0;
    Vec3 appliedScale_{0, 0, 0};
    Vec3 appliedCenter_{0, 0, 0};
    int appliedLayer_ = -1;
    bool appliedTrigger_ = false;
    bool fresh_ = true;  // never synced since it joined the world
    Proxy proxy_;
};

}  // namespace eng
