#pragma once
// The physics system: one Bullet world per Engine, stepped in the engine's
// fixed step (after FixedUpdate and the routines waiting for it). It owns
// Bullet's objects and three parts, which it runs in order:
//
// PhysicsStep(dt):
//   push (BodySync): colliders whose transform, fields or layer changed are
//         resized and moved (a compound child in place, so the body keeps its
//         contacts); bodies moved by code are teleported, kinematic ones follow
//   one Bullet step of exactly dt
//   pull (BodySync): dynamic bodies are written back to their transforms
//   contacts (ContactTracker): collider pairs touching now are diffed against
//         the last step and Enter / Stay / Exit are sent to both objects'
//         components (and to the body's object for a child collider), in a
//         fixed order
// Queries (SceneQueries) see what was last pushed.
//
// Events are per pair of colliders. Collision events need a non-kinematic body
// on one side; trigger events a body (kinematic or not) on one side. A
// collider that leaves the world (disabled, deactivated, destroyed) sends the
// Exits of its pairs at once; during a dispatch they are sent at its end, and
// events still pending about that collider are dropped.
//
// An engine has at most one world, found through the engine (For), so two
// engines in one process never share one. Create the world after its Engine
// and destroy it before; colliders made live while no world exists stay out
// of physics.

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BodySync.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/SceneQueries.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace eng {

class BulletWorld;
class Collider;
class Rigidbody;

class PhysicsWorld final : public System {
  public:
    // The game's settings come from its assets root (PhysicsSettings::LoadProject).
    PhysicsWorld(Engine& engine, const PhysicsSettings& settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `engine`, or null.
    static PhysicsWorld* For(const Engine& engine);
    // The world of the current engine, or null (see Engine::CurrentOrNull).
    static PhysicsWorld* Current();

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

    size_t ColliderCount() const { return sync_.ColliderCount(); }
    size_t BodyCount() const { return sync_.BodyCount(); }

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

  private:
    // Where an engine keeps its world.
    struct Slot final : Extension {
        PhysicsWorld* world = nullptr;
    };

    Engine& engine_;
    PhysicsSettings settings_;
    // In the order Bullet needs them made; the parts below hold on to them.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    BodySync sync_;
    ContactTracker contacts_;
    SceneQueries queries_;

    bool profiling_ = false;
    StepStats stats_;
};

}  // namespace eng
