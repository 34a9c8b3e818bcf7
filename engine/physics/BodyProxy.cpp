/*
 * Keeps a Bullet body and its component in agreement, in both directions. Before a step, Sync
 * applies changed fields and poses, the colliders then edit the compound and raise dirty flags,
 * and FinishSync turns those flags into mass, bounds and filter updates; after the step, Pull
 * writes the pose back. stamp_ records the transform state both sides last shared, so neither
 * direction echoes the other. The Bullet body and compound are created at the first Join and
 * reused by later ones, so world_, not body_, tells whether the body is in a world.
 */
#include "engine/physics/BodyProxy.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BodySync.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// Room for a collider from the start: a body made ready at load and first
// enabled in play (a dropped piece) then takes its shape with no allocation.
BodyProxy::BodyProxy(Rigidbody& body) : rigidbody_(body) {
    children_.reserve(1);
}

// Defaulted here because deleting the unique_ptr members needs the full Bullet types, which the
// header only forward-declares.
BodyProxy::~BodyProxy() = default;

// ---- the component's side ---------------------------------------------------------

Vec3 BodyProxy::Velocity() const {
    return world_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void BodyProxy::SetVelocity(const Vec3& v) {
    velocity_ = v;
    // The linear factor is 0 on a frozen axis and 1 on a free one, so the product drops velocity
    // along frozen axes.
    if (world_) body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
}

Vec3 BodyProxy::AngularVelocity() const {
    return world_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void BodyProxy::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (world_) body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
}

void BodyProxy::AddForce(const Vec3& force, ForceMode mode) {
    // The floor keeps the divisions below finite for a zero or negative mass; FinishSync gives
    // Bullet the same minimum.
    const float m = rigidbody_.mass > 1e-4f ? rigidbody_.mass : 1e-4f;
    if (!world_) {
        // Out of a world only the instant changes make sense.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        // An impulse of 6 on a mass of 2 adds 3 to the velocity. Force and Acceleration need a
        // step to act over and are dropped here.
        if (mode == ForceMode::Impulse) velocity_ += force / m;
        return;
    }
    if (rigidbody_.isKinematic) return;
    // Freezes are applied now rather than at the next step, so that a frozen
    // axis never carries velocity.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass during the step, so multiplying by it first
            // leaves the acceleration asked for.
            body_->applyCentralForce(ToBt(force * m));
            break;
        case ForceMode::Impulse:
            body_->setLinearVelocity(body_->getLinearVelocity() +
                                     ToBt(force / m) * body_->getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() +
                                     ToBt(force) * body_->getLinearFactor());
            break;
    }
}

void BodyProxy::RequestMove(const Vec3& position) {
    // Only the latest request is kept, and Position() does not show it until Sync has applied it.
    movePosition_ = position;
    hasMove_ = true;
}

void BodyProxy::RequestRotation(const Quat& rotation) {
    moveRotation_ = rotation;
    hasRotate_ = true;
}

Vec3 BodyProxy::Position() const {
    return world_ ? FromBt(body_->getWorldTransform().getOrigin())
                  : rigidbody_.transform().Position();
}

Quat BodyProxy::Rotation() const {
    return world_ ? FromBt(body_->getWorldTransform().getRotation())
                  : rigidbody_.transform().Rotation();
}

// ---- membership -------------------------------------------------------------------

void BodyProxy::Join(PhysicsWorld& world, size_t slot, btDiscreteDynamicsWorld& bullet) {
    world_ = &world;
    slot_ = slot;
    if (!compound_) compound_ = std::make_unique<btCompoundShape>(true, 0);
    if (!body_) {
        // The mass of 1 is provisional, as massDirty_ makes FinishSync set the real one. There is
        // no motion state: Sync and Pull copy poses themselves.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound_.get());
        body_ = std::make_unique<btRigidBody>(info);
        body_->setUserPointer(&record_);
        // Without this flag addRigidBody would give the body the world's gravity at each entry,
        // overriding useGravity.
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    record_.body = &rigidbody_;
    record_.collider = nullptr;
    record_.trigger = false;
    const Transform& t = rigidbody_.transform();
    btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    body_->setCenterOfMassTransform(pose);
    stamp_ = t.WorldChangeStamp();
    mass_ = -1;  // force the first field sync
    // Storing the opposite makes the next Sync see a change and take its kinematic branch, which
    // sets record_.dynamic and informs the children.
    kinematic_ = !rigidbody_.isKinematic;
    massDirty_ = filterDirty_ = true;
    AddToBullet(bullet);
    body_->setLinearVelocity(ToBt(velocity_));
    body_->setAngularVelocity(ToBt(angularVelocity_));
}

void BodyProxy::Leave(btDiscreteDynamicsWorld& bullet) {
    velocity_ = FromBt(body_->getLinearVelocity());
    angularVelocity_ = FromBt(body_->getAngularVelocity());
    // The body leaves Bullet before its compound is emptied, so that no collision pair still
    // refers to the child shapes.
    RemoveFromBullet(bullet);
    for (Collider* c : children_) c->Proxy().LoseBody();
    children_.clear();
    while (compound_->getNumChildShapes() > 0) {
        compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    }
    world_ = nullptr;
}

void BodyProxy::AddToBullet(btDiscreteDynamicsWorld& bullet) {
    if (inBullet_) return;
    bullet.addRigidBody(body_.get());
    // Sleeping would freeze stale contacts; every body is simulated each step.
    body_->forceActivationState(DISABLE_DEACTIVATION);
    inBullet_ = true;
}

void BodyProxy::RemoveFromBullet(btDiscreteDynamicsWorld& bullet) {
    if (!inBullet_) return;
    bullet.removeRigidBody(body_.get());
    inBullet_ = false;
}

void BodyProxy::Reenter(btDiscreteDynamicsWorld& bullet) {
    if (!inBullet_) return;
    // Removal drops the body's broadphase pairs and adding it finds them anew, which puts them
    // through the filter with its current state.
    RemoveFromBullet(bullet);
    AddToBullet(bullet);
}

// ---- sync -------------------------------------------------------------------------

void BodyProxy::Sync(const BodySync& sync) {
    btRigidBody& body = *body_;
    const Rigidbody& rb = rigidbody_;
    if (rb.isKinematic != kinematic_) {
        kinematic_ = rb.isKinematic;
        record_.dynamic = !rb.isKinematic;
        for (Collider* c : children_) c->Proxy().SetDynamic(!rb.isKinematic);
        massDirty_ = true;
        if (rb.isKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        // Pairs allowed or barred by the kinematic flag change; re-enter.
        filterDirty_ = true;
        // Called directly because RefreshFilter re-enters only when the layer bits or the mask
        // differ, and a kinematic switch changes neither.
        Reenter(sync.Bullet());
    }
    if (rb.mass != mass_) {
        mass_ = rb.mass;
        massDirty_ = true;
    }
    if (rb.useGravity != gravity_ || massDirty_) {
        gravity_ = rb.useGravity;
        body.setGravity(rb.useGravity ? ToBt(sync.Settings().gravity) : btVector3(0, 0, 0));
    }
    if (rb.constraints != constraints_) {
        constraints_ = rb.constraints;
        ApplyFreezes();
    }
    Transform& t = rigidbody_.transform();
    uint64_t stamp = t.WorldChangeStamp();
    if (hasMove_ || hasRotate_) {
        if (hasMove_) t.SetPosition(movePosition_);
        if (hasRotate_) t.SetRotation(moveRotation_);
        hasMove_ = hasRotate_ = false;
        // Read again because the move itself changes the stamp. If it goes from 7 to 8, the
        // comparison below sees 8 against the stored 7 and sends the pose to Bullet in this pass.
        stamp = t.WorldChangeStamp();
    }
    if (stamp != stamp_) {
        const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
        if (rb.isKinematic) {
            body.setWorldTransform(pose);  // Bullet derives the motion from the last pose
        } else {
            // This also resets Bullet's interpolation pose, so a dynamic body jumps to the new
            // place and keeps its velocity.
            body.setCenterOfMassTransform(pose);
        }
        stamp_ = stamp;
        boundsStale_ = true;
    }
    if (rb.constraints != RigidbodyConstraints::None && !rb.isKinematic) {
        // Clears the frozen axes of velocity that reached the body unmasked, as the kept velocity
        // does in Join.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
}

void BodyProxy::FinishSync(const BodySync& sync, bool refreshBounds) {
    btRigidBody& body = *body_;
    const Rigidbody& rb = rigidbody_;
    // Any number of compound edits in one push share this single pass. It must follow the
    // colliders' sync, or the inertia would come from the old shapes.
    if (massDirty_) {
        massDirty_ = false;
        // The box comes before the inertia, because Bullet estimates a compound's inertia from its
        // local AABB.
        compound_->recalculateLocalAabb();
        if (rb.isKinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // Bullet marks massless bodies static; a kinematic one must stay
            // in the moving set so its motion pushes others.
            body.setCollisionFlags(
                (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            const float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
            if (compound_->getNumChildShapes() > 0) compound_->calculateLocalInertia(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(m, inertia);
            body.setGravity(rb.useGravity ? ToBt(sync.Settings().gravity) : btVector3(0, 0, 0));
        }
        // setMassProps changes the inertia in body space only; this turns it to the body's present
        // rotation.
        body.updateInertiaTensor();
        ApplyFreezes();
        boundsStale_ = true;
    }
    if (boundsStale_) {
        boundsStale_ = false;
        if (inBullet_ && refreshBounds) sync.Bullet().updateSingleAabb(&body);
    }
    if (filterDirty_) RefreshFilter(sync);
}

void BodyProxy::RefreshFilter(const BodySync& sync) {
    uint32_t bits = 0, mask = 0;
    for (const Collider* c : children_) {
        const int layer = c->Proxy().Layer();
        // Children on layers 3 and 5 give bits 8 + 32 = 40. The mask is likewise a union, so it
        // may admit a body pair that only some children want; ChildShapesCollide in BodySync then
        // decides per child pair. Masking with 31 keeps the shift within 32 bits.
        bits |= 1u << (layer & 31);
        mask |= sync.Settings().CollisionMask(layer);
    }
    filterDirty_ = false;
    // Re-entering discards the body's existing contacts, so it is done only when the filter really
    // changed.
    if (bits == record_.layerBits && mask == record_.collideMask) return;
    record_.layerBits = bits;
    record_.collideMask = mask;
    Reenter(sync.Bullet());
}

void BodyProxy::SaveKinematicState(float dt) {
    btRigidBody& body = *body_;
    if (inBullet_ && body.isKinematicObject() && body.getActivationState() != ISLAND_SLEEPING) {
        // Bullet divides the change from the last saved pose by dt: 0.1 units in a step of 0.02 s
        // become a velocity of 5 units per second.
        body.saveKinematicState(dt);
    }
}

void BodyProxy::Pull() {
    // A kinematic body is led by its transform, so there is nothing to copy back.
    if (rigidbody_.isKinematic || !inBullet_) return;
    const btTransform& pose = body_->getWorldTransform();
    Transform& t = rigidbody_.transform();
    const Vec3 p = FromBt(pose.getOrigin());
    const Quat q = FromBt(pose.getRotation());
    if (p == t.Position() && q == t.Rotation()) return;
    t.SetPositionAndRotation(p, q);
    // Taking over the stamp of our own write keeps the next Sync from sending the same pose back
    // to Bullet as if code had moved the transform.
    stamp_ = t.WorldChangeStamp();
    // The children moved with the body; nothing of theirs needs a sync.
    for (Collider* c : children_) c->Proxy().MovedWithBody();
}

void BodyProxy::ApplyGravity(const Vec3& gravity) {
    // Sync compares only the body's own fields and would miss a change of the world's gravity, so
    // it is applied directly.
    body_->setGravity(rigidbody_.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

void BodyProxy::ApplyFreezes() {
    if (!body_) return;
    const RigidbodyConstraints set = rigidbody_.constraints;
    auto free = [set](RigidbodyConstraints f) { return HasFlag(set, f) ? 0.0f : 1.0f; };
    // With only FreezePositionY set the factor is (1, 0, 1), and the masking below turns a
    // velocity of (2, -3, 0) into (2, 0, 0).
    body_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                     free(RigidbodyConstraints::FreezePositionY),
                                     free(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                      free(RigidbodyConstraints::FreezeRotationY),
                                      free(RigidbodyConstraints::FreezeRotationZ)));
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

// ---- the compound -----------------------------------------------------------------

int BodyProxy::AddChild(Collider& collider, btCollisionShape& shape) {
    // children_ and the compound's child list must keep the same length and order, since one index
    // serves both.
    const int child = static_cast<int>(children_.size());
    children_.push_back(&collider);
    compound_->addChildShape(btTransform::getIdentity(), &shape);
    massDirty_ = filterDirty_ = true;
    return child;
}

void BodyProxy::RemoveChild(int child) {
    const auto i = static_cast<size_t>(child);
    compound_->removeChildShapeByIndex(child);
    // Mirrors Bullet's swap with the last child: removing child 0 of three puts child 2 at index 0
    // in both lists, and its collider learns the new index. Removing the last child just tells it
    // the index it already has.
    children_[i] = children_.back();
    children_[i]->Proxy().MoveToChild(child);
    children_.pop_back();
    massDirty_ = filterDirty_ = true;
}

void BodyProxy::PlaceChild(int child, const Quat& rotation, const Vec3& position) {
    // A collider carried along with its body is placed again at every move
    // of the body, mostly where it already sits: a kinematic body's compound
    // and mass are left alone then. A dynamic body's mass pass also turns its
    // inertia to its new rotation, which the step reads; it always runs.
    const btTransform place(ToBt(rotation), ToBt(position));
    const btTransform& now = compound_->getChildTransform(child);
    if (kinematic_ && place.getOrigin() == now.getOrigin() && place.getBasis() == now.getBasis()) {
        return;
    }
    // Passing false puts off rebuilding the compound's AABB, which massDirty_ has FinishSync do
    // once for all placed children.
    compound_->updateChildTransform(child, place, false);
    massDirty_ = true;
}

}  // namespace eng
