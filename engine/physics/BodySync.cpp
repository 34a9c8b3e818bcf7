#include "engine/physics/BodySync.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Colliders of one body may sit on different layers; Bullet asks per pair of
// compound children. A shape's user pointer is its collider's proxy.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderProxy*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderProxy*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->World()) return true;
    return c0->World()->Settings().LayersCollide(c0->Layer(), c1->Layer());
}

}  // namespace

BodySync::BodySync(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet, PhysicsSettings& settings)
    : world_(world), bullet_(bullet), settings_(settings) {
    // Bullet keeps these hooks process-wide; every world sets the same one,
    // which finds the world through the shapes.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

BodySync::~BodySync() {
    for (Collider* c : colliders_) c->Proxy().Leave(bullet_);
    for (Rigidbody* b : bodies_) b->Proxy().Leave(bullet_);
}

// ---- registration -----------------------------------------------------------------

void BodySync::AddCollider(Collider& c) {
    const size_t slot = colliders_.size();
    colliders_.push_back(&c);
    // Each collider is queued at most once: the lists never outgrow the
    // collider list, and grow only when it does.
    changed_.reserve(colliders_.capacity());
    syncing_.reserve(colliders_.capacity());
    c.Proxy().Join(world_, *this, slot);
    c.Proxy().Sync(true, *this);
    if (Rigidbody* owner = c.Proxy().Body()) owner->Proxy().Sync(*this);
}

void BodySync::RemoveCollider(Collider& c) {
    const size_t i = c.Proxy().Slot();
    c.Proxy().Leave(bullet_);
    colliders_[i] = colliders_.back();
    colliders_[i]->Proxy().MoveToSlot(i);
    colliders_.pop_back();
}

void BodySync::Forget(Collider& c) {
    changed_.erase(std::find(changed_.begin(), changed_.end(), &c));
    c.Proxy().Unqueue();
}

void BodySync::AddBody(Rigidbody& b) {
    const size_t slot = bodies_.size();
    bodies_.push_back(&b);
    b.Proxy().Join(world_, slot, bullet_);
    // Colliders at or below it move into its compound at the next push.
    hierarchyDirty_ = true;
    b.Proxy().Sync(*this);
}

void BodySync::RemoveBody(Rigidbody& b) {
    b.Proxy().Leave(bullet_);
    for (Collider* c : colliders_) {
        if (c->Proxy().Body() == &b) c->Proxy().MarkFresh();  // triggers carried by the body
    }
    const size_t i = b.Proxy().Slot();
    bodies_[i] = bodies_.back();
    bodies_[i]->Proxy().MoveToSlot(i);
    bodies_.pop_back();
    hierarchyDirty_ = true;
}

// ---- the passes -------------------------------------------------------------------

Rigidbody* BodySync::OwnerOf(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
        const GameObject* o = &t->gameObject();
        for (Rigidbody* b : bodies_) {
            if (&b->gameObject() == o) return b;
        }
    }
    return nullptr;
}

void BodySync::Push(Bounds bounds) {
    // Bodies first: a move asked of a body moves its colliders' transforms,
    // which puts them on the changed list.
    for (Rigidbody* b : bodies_) b->Proxy().Sync(*this);
    syncing_.swap(changed_);
    for (Collider* c : syncing_) c->Proxy().Unqueue();
    if (hierarchyDirty_) {
        // Any collider may have a new owner: all of them look again. Their
        // sync is mostly waiting for memory: ask for a later collider's parts
        // while this one is looked at.
        constexpr size_t kAhead = 4;
        const size_t count = colliders_.size();
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) colliders_[i + kAhead]->Proxy().Prefetch();
            colliders_[i]->Proxy().Sync(false, *this);
        }
    } else {
        // In the world's order, as a pass over all of them would meet them:
        // compound children and broadphase entries then come out the same.
        std::sort(syncing_.begin(), syncing_.end(), [](const Collider* a, const Collider* b) {
            return a->Proxy().Slot() < b->Proxy().Slot();
        });
        for (Collider* c : syncing_) c->Proxy().Sync(false, *this);
    }
    syncing_.clear();
    hierarchyDirty_ = false;
    const bool refresh = bounds == Bounds::Now;
    for (Rigidbody* b : bodies_) b->Proxy().FinishSync(*this, refresh);
}

void BodySync::Pull() {
    for (Rigidbody* b : bodies_) b->Proxy().Pull();
}

void BodySync::SaveKinematicStates(float dt) const {
    for (Rigidbody* b : bodies_) b->Proxy().SaveKinematicState(dt);
}

void BodySync::SetGravity(const Vec3& gravity) {
    settings_.gravity = gravity;
    bullet_.setGravity(ToBt(gravity));
    for (Rigidbody* b : bodies_) b->Proxy().ApplyGravity(gravity);
}

}  // namespace eng
