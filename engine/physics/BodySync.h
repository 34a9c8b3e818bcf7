#pragma once
// The part of the physics world that keeps Bullet in step with the
// components: which colliders and bodies are in the world, which body each
// collider moves with, and the passes that push the components' fields and
// transforms to Bullet before a step and pull dynamic bodies back after it.
// The per-object work is done by each component's proxy (ColliderProxy,
// BodyProxy); this part decides when, and in which order.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class PhysicsSettings;
class PhysicsWorld;
class Rigidbody;

class BodySync {
  public:
    BodySync(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet, PhysicsSettings& settings);
    // Takes every collider and body out of Bullet; they stay out of physics.
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // A collider's transform, layer or fields changed: it is synced at the
    // next push. Forget takes a leaving collider off that list.
    void Changed(Collider& collider) { changed_.push_back(&collider); }
    void Forget(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Bodies' fields and moves, then the colliders that changed (owner, layer,
    // size, pose; every collider when a body joined or left), then the
    // bodies' mass and filters once their compounds are settled. A push made
    // right before a step leaves the bodies' bounds to the step, whose own
    // pass refreshes every body's (they never sleep); one made for queries
    // refreshes them itself.
    enum class Bounds { ByStep, Now };
    void Push(Bounds bounds);
    // Dynamic bodies back to their transforms after a step.
    void Pull();
    // Kinematic bodies' motion as velocities, at the start of Bullet's step.
    void SaveKinematicStates(float dt) const;
    void SetGravity(const Vec3& gravity);

    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

    // ---- what the proxies read while they sync -----------------------------------
    btDiscreteDynamicsWorld& Bullet() const { return bullet_; }
    const PhysicsSettings& Settings() const { return settings_; }
    // The body at or above the collider's object, or null when it is static.
    Rigidbody* OwnerOf(const Collider& collider) const;
    // A body joined or left since the last push: every collider looks again.
    bool HierarchyDirty() const { return hierarchyDirty_; }

  private:
    PhysicsWorld& world_;
    btDiscreteDynamicsWorld& bullet_;
    PhysicsSettings& settings_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // Changed since the last push, in the order they changed; each once.
    std::vector<Collider*> changed_;
    // The push's own copy of that list, so that the two never alias.
    std::vector<Collider*> syncing_;
    bool hierarchyDirty_ = false;
};

}  // namespace eng
