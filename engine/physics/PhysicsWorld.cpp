#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Resting contacts settle this deep instead of exactly at the surface. Bullet
// drops the pair of a compound's child the moment its bounds stop
// overlapping the other shape's, so a child resting at zero depth lost its
// contact, and its support, whenever rounding lifted it by a hair (a stick
// sliding on a rail, about once a second). A millimetre is far above the
// rounding and far below anything one can see.
constexpr float kLinearSlop = 0.001f;

// Bullet's default pools hold 4096 contact manifolds and 4096 collision
// algorithms, and threading their free lists cost more than a level's scene
// load; a world is made per level. The shipped levels need 13 manifolds and 27
// algorithms at the most (the runner among the pieces around it, deaths
// included); these hold ten times that before Bullet turns to the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Bullet asks it when two objects' bounds first overlap; pairs that can never
// report or push anything are kept out of the narrow phase.
struct OverlapFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return RecordsMeet(RecordOf(a), RecordOf(b));
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : engine_(engine),
      settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_.get())),
      filter_(std::make_unique<OverlapFilter>()),
      sync_(*this, *world_, settings_),
      contacts_(*dispatcher_),
      queries_(*world_, *broadphase_) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->SetBodies(&sync_);
    // Static colliders get their bounds updated only when they move.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(settings_.gravity));
    world_->getSolverInfo().m_linearSlop = kLinearSlop;
    Slot& slot = engine.Ext<Slot>();
    if (!slot.world) slot.world = this;
    engine.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    if (Slot* slot = engine_.FindExt<Slot>(); slot && slot->world == this) slot->world = nullptr;
    // The parts let go of Bullet's objects as members, before those go.
}

PhysicsWorld* PhysicsWorld::For(const Engine& engine) {
    const Slot* slot = engine.FindExt<Slot>();
    return slot ? slot->world : nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? For(*engine) : nullptr;
}

Vec3 PhysicsWorld::Gravity() const {
    return settings_.gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    sync_.SetGravity(gravity);
}

// ---- the components ---------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    sync_.AddCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.Proxy().World() != this) return;
    sync_.RemoveCollider(c);
    contacts_.ExitPairsOf(c);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    sync_.AddBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.Proxy().World() != this) return;
    sync_.RemoveBody(b);
    contacts_.ForgetBody(b);
}

// ---- the step ---------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    sync_.Push(BodySync::Bounds::Now);
}

void PhysicsWorld::PhysicsStep(float dt) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point t0, t1, t2;
    if (profiling_) t0 = Clock::now();
    sync_.Push(BodySync::Bounds::ByStep);
    if (profiling_) t1 = Clock::now();
    // No accumulator: exactly one step of dt per engine step.
    world_->stepSimulation(dt, 0, dt);
    if (profiling_) t2 = Clock::now();
    sync_.Pull();
    contacts_.Update();
    if (profiling_) {
        const Clock::time_point t3 = Clock::now();
        ++stats_.steps;
        stats_.bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        stats_.totalSeconds += std::chrono::duration<double>(t3 - t0).count();
    }
}

// ---- queries ----------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, TriggerQuery triggers, RaycastHit* hit) {
    return queries_.Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, int layerMask, TriggerQuery triggers,
                              RaycastHit* hit) {
    return queries_.SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}

}  // namespace eng
