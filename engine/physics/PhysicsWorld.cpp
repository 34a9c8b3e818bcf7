#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Contact points closer than this count as touching, like the contact offset
// of the common engines; Bullet keeps points a little beyond contact too.
constexpr float kContactOffset = 0.01f;
// Normals closer than this to a world axis (about 0.06 degrees) are reported
// as the axis: Bullet's GJK leaves rounding noise on axis-aligned contacts,
// and game rules compare such normals with the axes exactly.
constexpr float kAxisSnap = 1e-3f;
// Bullet traverses its trees in float; an "infinite" ray would lose all
// precision.
constexpr float kMaxQueryDistance = 1e5f;

std::vector<std::pair<const Engine*, PhysicsWorld*>>& Worlds() {
    static std::vector<std::pair<const Engine*, PhysicsWorld*>> worlds;
    return worlds;
}

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

Vec3 SnapToAxis(Vec3 n) {
    const Vec3 a = glm::abs(n);
    if (a.y < kAxisSnap && a.z < kAxisSnap && a.x > 0) return {n.x > 0 ? 1.0f : -1.0f, 0, 0};
    if (a.x < kAxisSnap && a.z < kAxisSnap && a.y > 0) return {0, n.y > 0 ? 1.0f : -1.0f, 0};
    if (a.x < kAxisSnap && a.y < kAxisSnap && a.z > 0) return {0, 0, n.z > 0 ? 1.0f : -1.0f};
    return n;
}

const Collider::Proxy* ProxyOf(const btCollisionObject* o) {
    return static_cast<const Collider::Proxy*>(o->getUserPointer());
}

// The collider behind a proxy; `child` is the compound child index Bullet
// reports for a body.
Collider* ColliderOf(const Collider::Proxy* p, int child) {
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body) return nullptr;
    const auto& children = p->body->CompoundColliders();
    if (child < 0 || static_cast<size_t>(child) >= children.size()) return nullptr;
    return children[static_cast<size_t>(child)];
}

bool ProxiesMeet(const Collider::Proxy* a, const Collider::Proxy* b) {
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;  // a body's own trigger
    if (!(a->collideMask & b->layerBits) || !(b->collideMask & a->layerBits)) return false;
    if (a->trigger || b->trigger) return a->body || b->body;
    return a->dynamic || b->dynamic;
}

struct OverlapFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return ProxiesMeet(ProxyOf(a), ProxyOf(b));
    }
};

bool InvolvesCollider(const Collider* a, const Collider* b, const Collider* c) {
    return a == c || b == c;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------

bool PhysicsWorld::ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->world_) return true;
    return c0->world_->settings_.LayersCollide(c0->appliedLayer_, c1->appliedLayer_);
}

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : engine_(engine), settings_(settings) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get());
    filter_ = std::make_unique<OverlapFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders get their bounds updated only when they move.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(settings_.gravity));
    // Colliders of a body may sit on different layers; filter them pairwise.
    gCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildShapesCollide;
    raw_.reserve(256);
    points_.reserve(256);
    current_.reserve(64);
    previous_.reserve(64);
    events_.reserve(128);
    collision_.contacts.reserve(16);
    Worlds().emplace_back(&engine, this);
    engine.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    auto& worlds = Worlds();
    worlds.erase(std::remove_if(worlds.begin(), worlds.end(),
                                [this](const auto& w) { return w.second == this; }),
                 worlds.end());
    for (Collider* c : colliders_) {
        DetachCollider(*c);
        c->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->world_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

PhysicsWorld* PhysicsWorld::For(const Engine& engine) {
    for (const auto& [e, w] : Worlds()) {
        if (e == &engine) return w;
    }
    return nullptr;
}

Vec3 PhysicsWorld::Gravity() const {
    return settings_.gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    settings_.gravity = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* b : bodies_) {
        b->body_->setGravity(b->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    }
}

// ---- registration ---------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    c.world_ = this;
    c.worldIndex_ = colliders_.size();
    colliders_.push_back(&c);
    c.fresh_ = true;
    SyncCollider(c, true);
    if (c.owner_) SyncBody(*c.owner_);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this) return;
    DetachCollider(c);
    const size_t i = c.worldIndex_;
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = i;
    colliders_.pop_back();
    c.world_ = nullptr;
    ExitPairsOf(c);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    b.world_ = this;
    b.worldIndex_ = bodies_.size();
    bodies_.push_back(&b);
    if (!b.compound_) b.compound_ = std::make_unique<btCompoundShape>(true, 0);
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound_.get());
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b.proxy_);
        b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    b.proxy_.body = &b;
    b.proxy_.collider = nullptr;
    b.proxy_.trigger = false;
    const Transform& t = b.transform();
    btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    b.body_->setCenterOfMassTransform(pose);
    b.stamp_ = t.WorldChangeStamp();
    b.appliedMass_ = -1;  // force the first field sync
    b.appliedKinematic_ = !b.isKinematic;
    b.massDirty_ = b.filterDirty_ = true;
    AddBodyToWorld(b);
    b.body_->setLinearVelocity(ToBt(b.velocity_));
    b.body_->setAngularVelocity(ToBt(b.angularVelocity_));
    // Colliders at or below it move into its compound at the next sync.
    hierarchyDirty_ = true;
    SyncBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.world_ != this) return;
    b.velocity_ = FromBt(b.body_->getLinearVelocity());
    b.angularVelocity_ = FromBt(b.body_->getAngularVelocity());
    RemoveBodyFromWorld(b);
    for (Collider* c : b.children_) {
        c->owner_ = nullptr;
        c->childIndex_ = -1;
        c->fresh_ = true;
    }
    b.children_.clear();
    while (b.compound_->getNumChildShapes() > 0) {
        b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    }
    for (Collider* c : colliders_) {
        if (c->owner_ == &b) c->fresh_ = true;  // triggers carried by the body
    }
    // Pending events must not reach a body that may be freed before they go.
    for (Pair& p : previous_) {
        if (p.ownerA == &b) p.ownerA = nullptr;
        if (p.ownerB == &b) p.ownerB = nullptr;
    }
    for (Event& e : events_) {
        if (e.pair.ownerA == &b) e.pair.ownerA = nullptr;
        if (e.pair.ownerB == &b) e.pair.ownerB = nullptr;
    }
    const size_t i = b.worldIndex_;
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = i;
    bodies_.pop_back();
    b.world_ = nullptr;
    hierarchyDirty_ = true;
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& b) {
    if (b.inWorld_) return;
    world_->addRigidBody(b.body_.get());
    // Sleeping would freeze stale contacts; every body is simulated each step.
    b.body_->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld_ = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& b) {
    if (!b.inWorld_) return;
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

// ---- sync -----------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
        const GameObject* o = &t->gameObject();
        for (Rigidbody* b : bodies_) {
            if (&b->gameObject() == o) return b;
        }
    }
    return nullptr;
}

void PhysicsWorld::DetachCollider(Collider& c) {
    if (c.owner_ && c.childIndex_ >= 0) {
        Rigidbody& b = *c.owner_;
        const int i = c.childIndex_;
        // Bullet moves the last child into the hole; mirror that.
        b.compound_->removeChildShapeByIndex(i);
        b.children_[static_cast<size_t>(i)] = b.children_.back();
        b.children_[static_cast<size_t>(i)]->childIndex_ = i;
        b.children_.pop_back();
        b.massDirty_ = b.filterDirty_ = true;
    }
    if (c.objectInWorld_) {
        world_->removeCollisionObject(c.object_.get());
        c.objectInWorld_ = false;
    }
    c.owner_ = nullptr;
    c.childIndex_ = -1;
}

void PhysicsWorld::AttachCollider(Collider& c, Rigidbody* owner) {
    c.owner_ = owner;
    Collider::Proxy& p = c.proxy_;
    p.collider = &c;
    p.body = owner;
    p.trigger = c.appliedTrigger_;
    p.dynamic = owner && !owner->appliedKinematic_;
    p.layerBits = 1u << (c.appliedLayer_ & 31);
    p.collideMask = settings_.CollisionMask(c.appliedLayer_);
    if (owner && !c.appliedTrigger_) {
        c.childIndex_ = static_cast<int>(owner->children_.size());
        owner->children_.push_back(&c);
        owner->compound_->addChildShape(btTransform::getIdentity(), c.shape_.get());
        UpdateChildPose(c);
        owner->massDirty_ = owner->filterDirty_ = true;
        return;
    }
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setUserPointer(&c.proxy_);
    int flags =
        owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.appliedTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    UpdateObjectPose(c);
    world_->addCollisionObject(&o);
    // Carried triggers move every step and keep their bounds current; static
    // ones sleep and are refreshed by hand when moved.
    o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.objectInWorld_ = true;
}

void PhysicsWorld::UpdateChildPose(Collider& c) {
    Rigidbody& b = *c.owner_;
    const Transform& bt = b.transform();
    const Transform& t = c.transform();
    const Quat inv = glm::inverse(bt.Rotation());
    const Vec3 local = inv * (t.TransformPoint(c.center) - bt.Position());
    const Quat rot = glm::normalize(inv * t.Rotation());
    b.compound_->updateChildTransform(c.childIndex_, btTransform(ToBt(rot), ToBt(local)), false);
    b.massDirty_ = true;
}

void PhysicsWorld::UpdateObjectPose(Collider& c) {
    const Transform& t = c.transform();
    c.object_->setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.center))));
    if (c.objectInWorld_) world_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::RefreshProxyInWorld(Collider& c) {
    if (!c.objectInWorld_) return;
    // Bullet asks the pair filter only when a pair first appears, so a
    // changed filter needs the object to enter the broadphase again.
    btCollisionObject* o = c.object_.get();
    const int state = o->getActivationState();
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o);
    o->forceActivationState(state);
}

void PhysicsWorld::RefreshProxyInWorld(Rigidbody& b) {
    if (!b.inWorld_) return;
    RemoveBodyFromWorld(b);
    AddBodyToWorld(b);
}

void PhysicsWorld::SyncCollider(Collider& c, bool force) {
    force = force || c.fresh_;
    const Transform& t = c.transform();
    const uint64_t stamp = t.WorldChangeStamp();
    const bool moved = force || stamp != c.stamp_ || c.center != c.appliedCenter_;
    const Vec3 scale = moved ? t.LossyScale() : c.appliedScale_;
    if (!c.shape_) {
        c.shape_ = c.CreateShape();
        c.shape_->setUserPointer(&c);
        force = true;
    }
    Rigidbody* owner = (moved || hierarchyDirty_) ? FindOwner(c) : c.owner_;
    const int layer = c.gameObject().layer;
    if (force || owner != c.owner_ || c.isTrigger != c.appliedTrigger_) {
        DetachCollider(c);
        c.appliedTrigger_ = c.isTrigger;
        c.appliedLayer_ = layer;
        c.ResizeShape(*c.shape_, scale, true);
        AttachCollider(c, owner);
    } else {
        if (layer != c.appliedLayer_) {
            c.appliedLayer_ = layer;
            c.proxy_.layerBits = 1u << (layer & 31);
            c.proxy_.collideMask = settings_.CollisionMask(layer);
            if (c.childIndex_ >= 0) {
                c.owner_->filterDirty_ = true;
            } else {
                RefreshProxyInWorld(c);
            }
        }
        const bool resized = c.ResizeShape(*c.shape_, scale, false);
        if (resized || moved) {
            if (c.childIndex_ >= 0) {
                UpdateChildPose(c);
            } else {
                UpdateObjectPose(c);
            }
        }
    }
    c.fresh_ = false;
    c.stamp_ = stamp;
    c.appliedScale_ = scale;
    c.appliedCenter_ = c.center;
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    if (b.isKinematic != b.appliedKinematic_) {
        b.appliedKinematic_ = b.isKinematic;
        b.proxy_.dynamic = !b.isKinematic;
        for (Collider* c : b.children_) c->proxy_.dynamic = !b.isKinematic;
        b.massDirty_ = true;
        if (b.isKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        // Pairs allowed or barred by the kinematic flag change; re-enter.
        b.filterDirty_ = true;
        RefreshProxyInWorld(b);
    }
    if (b.mass != b.appliedMass_) {
        b.appliedMass_ = b.mass;
        b.massDirty_ = true;
    }
    if (b.useGravity != b.appliedGravity_ || b.massDirty_) {
        b.appliedGravity_ = b.useGravity;
        body.setGravity(b.useGravity ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
    }
    if (b.constraints != b.appliedConstraints_) {
        b.appliedConstraints_ = b.constraints;
        b.ApplyFreezes();
    }
    Transform& t = b.transform();
    uint64_t stamp = t.WorldChangeStamp();
    if (b.hasMove_ || b.hasRotate_) {
        if (b.hasMove_) t.SetPosition(b.movePosition_);
        if (b.hasRotate_) t.SetRotation(b.moveRotation_);
        b.hasMove_ = b.hasRotate_ = false;
        stamp = t.WorldChangeStamp();
    }
    if (stamp != b.stamp_) {
        const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
        if (b.isKinematic) {
            body.setWorldTransform(pose);  // Bullet derives the motion from the last pose
        } else {
            body.setCenterOfMassTransform(pose);
        }
        b.stamp_ = stamp;
    }
    if (b.constraints != RigidbodyConstraints::None && !b.isKinematic) {
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
}

void PhysicsWorld::RefreshBodyFilter(Rigidbody& b) {
    uint32_t bits = 0, mask = 0;
    for (const Collider* c : b.children_) {
        bits |= 1u << (c->appliedLayer_ & 31);
        mask |= settings_.CollisionMask(c->appliedLayer_);
    }
    b.filterDirty_ = false;
    if (bits == b.proxy_.layerBits && mask == b.proxy_.collideMask) return;
    b.proxy_.layerBits = bits;
    b.proxy_.collideMask = mask;
    RefreshProxyInWorld(b);
}

void PhysicsWorld::SyncTransforms() {
    for (Rigidbody* b : bodies_) SyncBody(*b);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i], false);
    hierarchyDirty_ = false;
    for (Rigidbody* b : bodies_) {
        btRigidBody& body = *b->body_;
        if (b->massDirty_) {
            b->massDirty_ = false;
            b->compound_->recalculateLocalAabb();
            if (b->isKinematic) {
                body.setMassProps(0, btVector3(0, 0, 0));
                // Bullet marks massless bodies static; a kinematic one must
                // stay in the moving set so its motion pushes others.
                body.setCollisionFlags(
                    (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT);
            } else {
                const float m = std::max(b->mass, 1e-4f);
                btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
                if (b->compound_->getNumChildShapes() > 0)
                    b->compound_->calculateLocalInertia(m, inertia);
                body.setCollisionFlags(body.getCollisionFlags() &
                                       ~btCollisionObject::CF_KINEMATIC_OBJECT);
                body.setMassProps(m, inertia);
                body.setGravity(b->useGravity ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
            }
            body.updateInertiaTensor();
            b->ApplyFreezes();
            if (b->inWorld_) world_->updateSingleAabb(&body);
        }
        if (b->filterDirty_) RefreshBodyFilter(*b);
    }
}

void PhysicsWorld::PullBodies() {
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic || !b->inWorld_) continue;
        const btTransform& pose = b->body_->getWorldTransform();
        Transform& t = b->transform();
        const Vec3 p = FromBt(pose.getOrigin());
        const Quat q = FromBt(pose.getRotation());
        if (p == t.Position() && q == t.Rotation()) continue;
        t.SetPositionAndRotation(p, q);
        b->stamp_ = t.WorldChangeStamp();
        // The children moved with the body; nothing of theirs needs a sync.
        for (Collider* c : b->children_) c->stamp_ = c->transform().WorldChangeStamp();
    }
}

// ---- the step -------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point t0, t1, t2;
    if (profiling_) t0 = Clock::now();
    SyncTransforms();
    if (profiling_) t1 = Clock::now();
    // No accumulator: exactly one step of dt per engine step.
    world_->stepSimulation(dt, 0, dt);
    if (profiling_) t2 = Clock::now();
    PullBodies();
    CollectPairs();
    DiffPairs();
    Dispatch();
    if (profiling_) {
        const Clock::time_point t3 = Clock::now();
        ++stats_.steps;
        stats_.bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        stats_.totalSeconds += std::chrono::duration<double>(t3 - t0).count();
    }
}

void PhysicsWorld::CollectPairs() {
    raw_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    uint32_t seq = 0;
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const Collider::Proxy* p0 = ProxyOf(manifold->getBody0());
        const Collider::Proxy* p1 = ProxyOf(manifold->getBody1());
        if (!ProxiesMeet(p0, p1)) continue;
        const bool trigger = p0->trigger || p1->trigger;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            if (pt.getDistance() > kContactOffset) continue;
            Collider* a = ColliderOf(p0, pt.m_index0);
            Collider* b = ColliderOf(p1, pt.m_index1);
            if (!a || !b || a == b) continue;
            Rigidbody* ownerA = p0->body;
            Rigidbody* ownerB = p1->body;
            // Bullet's normal points from body1 toward body0.
            Vec3 normal = FromBt(pt.m_normalWorldOnB);
            if (a->InstanceId() > b->InstanceId()) {
                std::swap(a, b);
                std::swap(ownerA, ownerB);
                normal = -normal;
            }
            RawPoint& r = raw_.emplace_back();
            r.keyA = a->InstanceId();
            r.keyB = b->InstanceId();
            r.seq = seq++;
            r.a = a;
            r.b = b;
            r.ownerA = ownerA;
            r.ownerB = ownerB;
            r.trigger = trigger;
            const Vec3 onA = FromBt(pt.getPositionWorldOnA());
            const Vec3 onB = FromBt(pt.getPositionWorldOnB());
            r.point.point = (onA + onB) * 0.5f;
            r.point.normal = SnapToAxis(glm::normalize(normal));
            r.point.separation = pt.getDistance();
        }
    }
    std::sort(raw_.begin(), raw_.end(), [](const RawPoint& x, const RawPoint& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.seq < y.seq;
    });
    current_.clear();
    points_.clear();
    for (size_t i = 0; i < raw_.size();) {
        const RawPoint& first = raw_[i];
        Pair& p = current_.emplace_back();
        p.a = first.a;
        p.b = first.b;
        p.ownerA = first.ownerA;
        p.ownerB = first.ownerB;
        p.keyA = first.keyA;
        p.keyB = first.keyB;
        p.trigger = first.trigger;
        p.firstPoint = static_cast<uint32_t>(points_.size());
        for (; i < raw_.size() && raw_[i].keyA == p.keyA && raw_[i].keyB == p.keyB; ++i) {
            if (!p.trigger) points_.push_back(raw_[i].point);
        }
        p.pointCount = static_cast<uint32_t>(points_.size()) - p.firstPoint;
    }
}

void PhysicsWorld::DiffPairs() {
    events_.clear();
    auto less = [](const Pair& x, const Pair& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.trigger < y.trigger;
    };
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && less(previous_[i], current_[j]))) {
            Event& e = events_.emplace_back();
            e.pair = previous_[i++];
            e.pair.pointCount = 0;
            e.kind = EventKind::Exit;
        } else if (i == previous_.size() || less(current_[j], previous_[i])) {
            events_.push_back({current_[j++], EventKind::Enter, false});
        } else {
            events_.push_back({current_[j++], EventKind::Stay, false});
            ++i;
        }
    }
    std::swap(previous_, current_);
}

// ---- delivery -------------------------------------------------------------------

void PhysicsWorld::Dispatch() {
    dispatching_ = true;
    // By index: a callback may append Exits for a collider it disables.
    for (cursor_ = 0; cursor_ < events_.size(); ++cursor_) {
        const Event e = events_[cursor_];
        if (!e.dead) Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

void PhysicsWorld::ExitPairsOf(const Collider& c) {
    if (dispatching_) {
        const size_t delivered = std::min(cursor_ + 1, events_.size());
        for (size_t i = 0; i < events_.size(); ++i) {
            Event& e = events_[i];
            if (e.dead || e.kind == EventKind::Exit || !InvolvesCollider(e.pair.a, e.pair.b, &c))
                continue;
            if (i >= delivered) {
                // Not seen yet: an Enter never happened, a Stay becomes the Exit.
                if (e.kind == EventKind::Enter) {
                    e.dead = true;
                } else {
                    e.kind = EventKind::Exit;
                    e.pair.pointCount = 0;
                }
            } else {
                Event exit = e;
                e.dead = true;
                exit.kind = EventKind::Exit;
                exit.pair.pointCount = 0;
                exit.dead = false;
                events_.push_back(exit);
            }
        }
    } else {
        events_.clear();
        for (const Pair& p : previous_) {
            if (!InvolvesCollider(p.a, p.b, &c)) continue;
            Event& e = events_.emplace_back();
            e.pair = p;
            e.pair.pointCount = 0;
            e.kind = EventKind::Exit;
        }
    }
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&c](const Pair& p) { return InvolvesCollider(p.a, p.b, &c); }),
                    previous_.end());
    if (!dispatching_ && !events_.empty()) Dispatch();
}

void PhysicsWorld::Deliver(const Event& e) {
    DeliverSide(e.pair, e.kind, true);
    DeliverSide(e.pair, e.kind, false);
}

namespace {

bool Receives(const Component& c) {
    return c.Awoken() && c.IsActiveAndEnabled() && !c.gameObject().IsDestroyed();
}

}  // namespace

void PhysicsWorld::DeliverSide(const Pair& p, EventKind kind, bool sideA) {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Rigidbody* selfBody = sideA ? p.ownerA : p.ownerB;
    Rigidbody* otherBody = sideA ? p.ownerB : p.ownerA;
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();

    if (!p.trigger) {
        collision_.gameObject = &other->gameObject();
        collision_.collider = other;
        collision_.rigidbody = otherBody;
        const Vec3 vSelf = selfBody ? selfBody->Velocity() : kVec3Zero;
        const Vec3 vOther = otherBody ? otherBody->Velocity() : kVec3Zero;
        collision_.relativeVelocity = vOther - vSelf;
        collision_.contacts.clear();
        const float sign = sideA ? 1.0f : -1.0f;
        for (uint32_t i = 0; i < p.pointCount; ++i) {
            ContactPoint cp = points_[p.firstPoint + i];
            cp.normal *= sign;
            cp.thisCollider = self;
            cp.otherCollider = other;
            collision_.contacts.push_back(cp);
        }
    }
    for (GameObject* o : receivers) {
        if (!o || o->IsDestroyed()) continue;
        const auto& components = o->Components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (!Receives(c)) continue;
            if (p.trigger) {
                switch (kind) {
                    case EventKind::Enter:
                        c.OnTriggerEnter(*other);
                        break;
                    case EventKind::Stay:
                        c.OnTriggerStay(*other);
                        break;
                    case EventKind::Exit:
                        c.OnTriggerExit(*other);
                        break;
                }
            } else {
                switch (kind) {
                    case EventKind::Enter:
                        c.OnCollisionEnter(collision_);
                        break;
                    case EventKind::Stay:
                        c.OnCollisionStay(collision_);
                        break;
                    case EventKind::Exit:
                        c.OnCollisionExit(collision_);
                        break;
                }
            }
        }
    }
}

// ---- queries --------------------------------------------------------------------

namespace {

const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& r) {
    return r.m_collisionObject;
}
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& r) {
    return r.m_hitCollisionObject;
}

// Keeps the nearest hit on a collider of the mask, skipping triggers unless
// asked; the same rule for rays (Base = ClosestRayResultCallback) and sweeps
// (Base = ClosestConvexResultCallback).
template <class Base, class Result>
struct QueryFilter final : Base {
    QueryFilter(const btVector3& from, const btVector3& to, uint32_t layerMask, bool withTriggers)
        : Base(from, to), mask(layerMask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && (p->layerBits & mask) && (triggers || !p->trigger);
    }
    btScalar addSingleResult(Result& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(ProxyOf(HitObject(r)), child);
        // A query that starts inside a collider does not hit it.
        if (!c || r.m_hitFraction <= 1e-6f || !(mask & (1u << (c->gameObject().layer & 31)))) {
            return this->m_closestHitFraction;
        }
        if (skipBoxes && dynamic_cast<const BoxCollider*>(c)) return this->m_closestHitFraction;
        hit = c;
        return Base::addSingleResult(r, normalInWorld);
    }
    uint32_t mask;
    bool triggers;
    bool skipBoxes = false;  // rays: boxes are cast exactly on their own
    Collider* hit = nullptr;
};

using RayFilter =
    QueryFilter<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepFilter =
    QueryFilter<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

}  // namespace

namespace {

// Bullet casts rays against boxes as shapes with a collision margin, whose
// edges are rounded: a ray a hair before a platform's far edge comes back
// with a tilted normal (a runner's ground ray would then point it down into
// the gap), and near a corner it could miss. Rays therefore leave boxes to
// this exact test, by the slab method in the box's own space, which gives the
// face's point and normal.
bool ExactBoxHit(const BoxCollider& box, const Vec3& origin, const Vec3& end, float& fraction,
                 Vec3& normal) {
    const Mat4 toWorld = box.transform().LocalToWorldMatrix();
    const Mat4 toLocal = glm::inverse(toWorld);
    const Vec3 o = Vec3(toLocal * Vec4(origin, 1));
    const Vec3 d = Vec3(toLocal * Vec4(end, 1)) - o;
    const Vec3 lo = box.center - box.size * 0.5f;
    const Vec3 hi = box.center + box.size * 0.5f;
    float enter = 0, leave = 1;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside: Bullet's answer stands
    Vec3 local(0, 0, 0);
    local[axis] = side;
    normal = glm::normalize(Vec3(glm::transpose(toLocal) * Vec4(local, 0)));
    fraction = enter;
    return true;
}

// Walks the broadphase for objects whose bounds the ray crosses and keeps the
// nearest exact hit on a box collider of the mask (a body's compound children
// included). It allocates nothing: the ground ray runs every frame.
struct ExactBoxRay final : btBroadphaseRayCallback {
    ExactBoxRay(const Vec3& from, const Vec3& to, uint32_t layerMask, bool withTriggers)
        : origin(from), end(to), mask(layerMask), triggers(withTriggers) {
        btVector3 dir = ToBt(to - from);
        const btScalar length = dir.length();
        dir /= length;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!p || !(p->layerBits & mask)) return true;
        if (p->collider) {
            Consider(*p->collider);
        } else if (p->body) {
            for (Collider* c : p->body->CompoundColliders()) Consider(*c);
        }
        return true;
    }
    void Consider(Collider& c) {
        const auto* box = dynamic_cast<const BoxCollider*>(&c);
        if (!box || (c.isTrigger && !triggers)) return;
        if (!(mask & (1u << (c.gameObject().layer & 31)))) return;
        float f = 0;
        Vec3 n;
        if (ExactBoxHit(*box, origin, end, f, n) && f > 1e-6f && f < fraction) {
            fraction = f;
            normal = n;
            hit = &c;
        }
    }
    Vec3 origin, end;
    uint32_t mask;
    bool triggers;
    float fraction = 2;  // beyond the ray: no hit yet
    Vec3 normal{0, 0, 0};
    Collider* hit = nullptr;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, TriggerQuery triggers, RaycastHit* hit) {
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0)) return false;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 to = origin + direction / len * dist;
    RayFilter cb(ToBt(origin), ToBt(to), static_cast<uint32_t>(layerMask),
                 triggers == TriggerQuery::Include);
    // The GJK cast is exact on boxes, spheres and capsules; the default
    // sub-simplex cast tilts normals by a few thousandths.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.skipBoxes = true;
    world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    ExactBoxRay boxes(origin, to, static_cast<uint32_t>(layerMask),
                      triggers == TriggerQuery::Include);
    broadphase_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, boxes);
    const bool other = cb.hasHit() && cb.hit;
    if (!other && !boxes.hit) return false;
    if (hit) {
        if (boxes.hit && (!other || boxes.fraction <= cb.m_closestHitFraction)) {
            hit->point = origin + (to - origin) * boxes.fraction;
            hit->normal = SnapToAxis(boxes.normal);
            hit->distance = boxes.fraction * dist;
            hit->collider = boxes.hit;
        } else {
            hit->point = FromBt(cb.m_hitPointWorld);
            hit->normal = SnapToAxis(glm::normalize(FromBt(cb.m_hitNormalWorld)));
            hit->distance = cb.m_closestHitFraction * dist;
            hit->collider = cb.hit;
        }
        hit->rigidbody = hit->collider->AttachedRigidbody();
    }
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, int layerMask, TriggerQuery triggers,
                              RaycastHit* hit) {
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 to = origin + direction / len * dist;
    btSphereShape sphere(radius);
    SweepFilter cb(ToBt(origin), ToBt(to), static_cast<uint32_t>(layerMask),
                   triggers == TriggerQuery::Include);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform end(btQuaternion::getIdentity(), ToBt(to));
    world_->convexSweepTest(&sphere, from, end, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = SnapToAxis(glm::normalize(FromBt(cb.m_hitNormalWorld)));
        hit->distance = cb.m_closestHitFraction * dist;
        hit->collider = cb.hit;
        hit->rigidbody = cb.hit->AttachedRigidbody();
    }
    return true;
}

}  // namespace eng
