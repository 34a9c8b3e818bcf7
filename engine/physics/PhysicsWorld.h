#pragma once
// The physics system: one Bullet world per Engine, stepped in the engine's
// fixed step (after FixedUpdate and the routines waiting for it).
//
// PhysicsStep(dt):
//   push: colliders whose transform, fields or layer changed are resized and
//         moved (a compound child in place, so the body keeps its contacts);
//         bodies moved by code are teleported, kinematic ones follow
//   one Bullet step of exactly dt
//   pull: dynamic bodies are written back to their transforms
//   contacts: collider pairs touching now are diffed against the last step
//         and Enter / Stay / Exit are sent to both objects' components (and to
//         the body's object for a child collider), in a fixed order
//
// Events are per pair of colliders. Collision events need a non-kinematic body
// on one side; trigger events a body (kinematic or not) on one side. A
// collider that leaves the world (disabled, deactivated, destroyed) sends the
// Exits of its pairs at once; during a dispatch they are sent at its end, and
// events still pending about that collider are dropped.
//
// Create the world after its Engine and destroy it before; colliders made
// live while no world exists stay out of physics.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

class btCollisionShape;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld final : public System {
  public:
    explicit PhysicsWorld(Engine& engine,
                          const PhysicsSettings& settings = PhysicsSettings::Global());
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `engine`, or null.
    static PhysicsWorld* For(const Engine& engine);

    void PhysicsStep(float dt) override;

    const PhysicsSettings& Settings() const { return settings_; }
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                 TriggerQuery triggers, RaycastHit* hit);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    int layerMask, TriggerQuery triggers, RaycastHit* hit);

    // Pushes pending transform and field changes to Bullet without stepping,
    // so that queries see objects moved since the last step.
    void SyncTransforms();

    // Wall-clock figures for benchmarks; off unless enabled.
    struct StepStats {
        uint64_t steps = 0;
        double bulletSeconds = 0;  // inside Bullet's step
        double totalSeconds = 0;   // the whole PhysicsStep
    };
    void SetProfiling(bool on) { profiling_ = on; }
    const StepStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

  private:
    enum class EventKind : uint8_t { Enter, Stay, Exit };

    // A touching pair, `a` the collider with the lower instance id.
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        uint64_t keyA = 0;
        uint64_t keyB = 0;
        Rigidbody* ownerA = nullptr;  // the bodies at collection time
        Rigidbody* ownerB = nullptr;
        bool trigger = false;
        uint32_t firstPoint = 0;  // in points_, normals pointing toward `a`
        uint32_t pointCount = 0;
    };
    struct Event {
        Pair pair;
        EventKind kind = EventKind::Enter;
        bool dead = false;
    };
    struct RawPoint {
        uint64_t keyA, keyB;
        uint32_t seq;
        Collider* a;
        Collider* b;
        Rigidbody* ownerA;
        Rigidbody* ownerB;
        bool trigger;
        ContactPoint point;  // normal toward `a`
    };

    static bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1);
    void SyncCollider(Collider& c, bool force);
    void SyncBody(Rigidbody& b);
    void AttachCollider(Collider& c, Rigidbody* owner);
    void DetachCollider(Collider& c);
    void UpdateChildPose(Collider& c);
    void UpdateObjectPose(Collider& c);
    void RefreshBodyFilter(Rigidbody& b);
    void RefreshProxyInWorld(Collider& c);
    void RefreshProxyInWorld(Rigidbody& b);
    void AddBodyToWorld(Rigidbody& b);
    void RemoveBodyFromWorld(Rigidbody& b);
    Rigidbody* FindOwner(const Collider& c) const;
    void PullBodies();
    void CollectPairs();
    void DiffPairs();
    void Dispatch();
    void Deliver(const Event& e);
    void DeliverSide(const Pair& p, EventKind kind, bool sideA);
    void ExitPairsOf(const Collider& c);

    Engine& engine_;
    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    bool hierarchyDirty_ = false;

    std::vector<RawPoint> raw_;
    std::vector<ContactPoint> points_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Event> events_;
    Collision collision_;  // reused for every delivery
    bool dispatching_ = false;
    size_t cursor_ = 0;

    bool profiling_ = false;
    StepStats stats_;
};

}  // namespace eng
