#pragma once
// The Bullet side of one collider, owned by the collider and driven by the
// physics world: its shape, the collision object a static collider or a
// trigger stands in the world with (a body's solid colliders are children of
// the body's compound instead), the body it moves with, and what was applied
// last, so that a sync touches only what changed. It watches the collider's
// transform while in a world, and puts itself on the world's list of changed
// colliders when the transform, the object's layer or the collider's fields
// change: only those are synced before a step.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/FilterRecord.h"

class btCollisionShape;
class btCollisionObject;
class btCollisionWorld;

namespace eng {

class BodySync;
class Collider;
class GameObject;
class PhysicsWorld;
class Transform;
class Rigidbody;

// How a collider type makes and sizes its shape.
class ShapeSource {
  public:
    // The shape in the collider's own space, before the transform's scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    // Resizes `shape` for `scale` if the authored fields or the scale differ
    // from what it was last sized for; true if it changed.
    virtual bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) = 0;

  protected:
    ~ShapeSource() = default;
};

class ColliderProxy final : private TransformWatch {
  public:
    ColliderProxy(Collider& collider, ShapeSource& shapes);
    ~ColliderProxy() override;
    ColliderProxy(const ColliderProxy&) = delete;
    ColliderProxy& operator=(const ColliderProxy&) = delete;

    // ---- membership ------------------------------------------------------------
    // The world the collider is in, and its slot in that world's list.
    PhysicsWorld* World() const { return world_; }
    size_t Slot() const { return slot_; }
    // Joining marks everything as changed, so the first sync builds it all.
    void Join(PhysicsWorld& world, BodySync& sync, size_t slot);
    void MoveToSlot(size_t slot) { slot_ = slot; }
    // Out of Bullet and out of the world.
    void Leave(btCollisionWorld& world);

    // The body whose compound carries it (or which carries it as a trigger).
    Rigidbody* Body() const { return owner_; }
    // The layer last applied.
    int Layer() const { return layer_; }

    // ---- sync ------------------------------------------------------------------
    // Its collider's fields changed: synced at the next push.
    void MarkChanged();
    // On the world's list of colliders to sync at the next push.
    bool Queued() const { return queued_; }
    // Taken off that list (the push took it, or it leaves the world).
    void Unqueue() { queued_ = false; }
    // Asks the memory the next sync reads to come in meanwhile.
    void Prefetch() const {
        __builtin_prefetch(transform_);
        __builtin_prefetch(gameObject_);
    }
    // Brings the Bullet side in step with the collider: body, trigger flag and
    // layer, then size and pose. `force` rebuilds it whatever changed.
    void Sync(bool force, const BodySync& sync);
    // Out of its body's compound and out of the world.
    void Detach(btCollisionWorld& world);
    // Its body left the world and emptied its compound.
    void LoseBody();
    // Rebuilt at the next sync (a trigger whose carrying body left).
    void MarkFresh() {
        fresh_ = true;
        MarkChanged();
    }
    // Its body turned kinematic or dynamic.
    void SetDynamic(bool dynamic) { record_.dynamic = dynamic; }
    // Its body's compound moved its child slot (the last child fills a hole).
    void MoveToChild(int child) { child_ = child; }
    // It moved with its body in the step; nothing of it needs a sync.
    void MovedWithBody();

  private:
    void TransformChanged() override { MarkChanged(); }
    void Attach(Rigidbody* owner, btCollisionWorld& world, const BodySync& sync);
    void PlaceInBody();
    void PlaceInWorld(btCollisionWorld& world);
    void Reenter(btCollisionWorld& world);

    Collider& collider_;
    ShapeSource& shapes_;
    // The collider's object and transform, kept from the join: every step
    // reads them for every collider, and going through the collider each
    // time makes each read wait for the one before.
    const Transform* transform_ = nullptr;
    const GameObject* gameObject_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    BodySync* sync_ = nullptr;
    size_t slot_ = 0;
    bool queued_ = false;
    Rigidbody* owner_ = nullptr;  // body above this collider, if any
    int child_ = -1;              // in the owner's compound; -1 when not in one
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static colliders and triggers
    bool objectInWorld_ = false;
    uint64_t stamp_ = 0;
    Vec3 scale_{0, 0, 0};
    Vec3 center_{0, 0, 0};
    int layer_ = -1;
    bool trigger_ = false;
    bool fresh_ = true;  // never synced since it joined the world
    FilterRecord record_;
};

}  // namespace eng
