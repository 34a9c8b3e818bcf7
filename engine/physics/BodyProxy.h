#pragma once
// The Bullet side of one Rigidbody, owned by it: the Bullet body and the
// compound its colliders are children of, what was applied last, and what the
// component asked for while out of a world (velocities) or between steps
// (moves). The component's calls and the physics world's sync both go
// through it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/FilterRecord.h"

class btCollisionShape;
class btCompoundShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace eng {

class BodySync;
class Collider;
class PhysicsWorld;
class Rigidbody;
enum class ForceMode;
enum class RigidbodyConstraints : int;

class BodyProxy {
  public:
    explicit BodyProxy(Rigidbody& body);
    ~BodyProxy();
    BodyProxy(const BodyProxy&) = delete;
    BodyProxy& operator=(const BodyProxy&) = delete;

    // ---- the component's side ----------------------------------------------------
    // In a world these act on the Bullet body; out of one the velocities are
    // kept and applied when it joins.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force, ForceMode mode);
    void RequestMove(const Vec3& position);
    void RequestRotation(const Quat& rotation);
    Vec3 Position() const;
    Quat Rotation() const;

    // ---- membership ------------------------------------------------------------
    // The world the body is in, and its slot in that world's list.
    PhysicsWorld* World() const { return world_; }
    size_t Slot() const { return slot_; }
    void MoveToSlot(size_t slot) { slot_ = slot; }
    // Into Bullet at the transform's pose with the velocities it kept; every
    // field is applied again at the next sync.
    void Join(PhysicsWorld& world, size_t slot, btDiscreteDynamicsWorld& bullet);
    // Out of Bullet, keeping its velocities; its compound is emptied and its
    // colliders lose it.
    void Leave(btDiscreteDynamicsWorld& bullet);

    // ---- sync ------------------------------------------------------------------
    // Authored fields and moves by code to Bullet (before the colliders sync).
    void Sync(const BodySync& sync);
    // Mass, inertia and the layer filter, after the colliders changed the
    // compound; the bounds in the broadphase too when asked (a step about to
    // run refreshes them itself).
    void FinishSync(const BodySync& sync, bool refreshBounds);
    // At the start of a step: a kinematic body's motion since the last one
    // as its velocity, as Bullet derives it.
    void SaveKinematicState(float dt);
    // After the step: a dynamic body's pose back to its transform.
    void Pull();
    void ApplyGravity(const Vec3& gravity);
    // Not kinematic, as last applied.
    bool Dynamic() const { return !kinematic_; }

    // ---- the compound, for the collider proxies ---------------------------------
    // Its colliders in compound child order.
    const std::vector<Collider*>& Children() const { return children_; }
    // The new child's index.
    int AddChild(Collider& collider, btCollisionShape& shape);
    // Bullet moves the last child into the hole; the moved collider is told.
    void RemoveChild(int child);
    // Pose of a child in the body's space.
    void PlaceChild(int child, const Quat& rotation, const Vec3& position);
    void MarkFilterDirty() { filterDirty_ = true; }

  private:
    void AddToBullet(btDiscreteDynamicsWorld& bullet);
    void RemoveFromBullet(btDiscreteDynamicsWorld& bullet);
    void Reenter(btDiscreteDynamicsWorld& bullet);
    void RefreshFilter(const BodySync& sync);
    void ApplyFreezes();

    Rigidbody& rigidbody_;
    PhysicsWorld* world_ = nullptr;
    size_t slot_ = 0;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;  // in compound child order
    FilterRecord record_;
    uint64_t stamp_ = 0;
    bool inBullet_ = false;
    bool massDirty_ = true;
    bool filterDirty_ = true;
    // The pose or the compound changed since the bounds were last refreshed.
    bool boundsStale_ = true;
    bool hasMove_ = false;
    bool hasRotate_ = false;
    Vec3 movePosition_{0, 0, 0};
    Quat moveRotation_{1, 0, 0, 0};
    // Kept while the body is out of a world, applied when it joins.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    float mass_ = -1;
    bool kinematic_ = false;
    bool gravity_ = true;
    RigidbodyConstraints constraints_{};
};

}  // namespace eng
