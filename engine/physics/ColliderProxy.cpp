#include "engine/physics/ColliderProxy.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BodySync.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

ColliderProxy::ColliderProxy(Collider& collider, ShapeSource& shapes)
    : collider_(collider), shapes_(shapes) {}

ColliderProxy::~ColliderProxy() = default;

void ColliderProxy::Join(PhysicsWorld& world, BodySync& sync, size_t slot) {
    world_ = &world;
    sync_ = &sync;
    slot_ = slot;
    fresh_ = true;
    // A static collider or a trigger stands in the world with its own object;
    // made at the join, so that one leaving its body mid-run (a dropped piece)
    // does not allocate then.
    if (!object_) object_ = std::make_unique<btCollisionObject>();
    Transform& t = collider_.transform();
    transform_ = &t;
    gameObject_ = &collider_.gameObject();
    t.AddWatch(*this);
}

void ColliderProxy::Leave(btCollisionWorld& world) {
    Detach(world);
    if (queued_) sync_->Forget(collider_);
    // In odd teardowns the transform goes first and clears the watch itself.
    if (Transform* t = Watched()) t->RemoveWatch(*this);
    world_ = nullptr;
    sync_ = nullptr;
}

void ColliderProxy::MarkChanged() {
    if (queued_ || !sync_) return;
    queued_ = true;
    sync_->Changed(collider_);
}

void ColliderProxy::Sync(bool force, const BodySync& sync) {
    force = force || fresh_;
    const Transform& t = *transform_;
    const uint64_t stamp = t.WorldChangeStamp();
    const bool moved = force || stamp != stamp_ || collider_.Center() != center_;
    const Vec3 scale = moved ? t.LossyScale() : scale_;
    if (!shape_) {
        shape_ = shapes_.CreateShape();
        shape_->setUserPointer(this);
        force = true;
    }
    Rigidbody* owner = (moved || sync.HierarchyDirty()) ? sync.OwnerOf(collider_) : owner_;
    const int layer = gameObject_->Layer();
    if (force || owner != owner_ || collider_.IsTrigger() != trigger_) {
        Detach(sync.Bullet());
        trigger_ = collider_.IsTrigger();
        layer_ = layer;
        shapes_.ResizeShape(*shape_, scale, true);
        Attach(owner, sync.Bullet(), sync);
    } else {
        if (layer != layer_) {
            layer_ = layer;
            record_.layerBits = 1u << (layer & 31);
            record_.collideMask = sync.Settings().CollisionMask(layer);
            if (child_ >= 0) {
                owner_->Proxy().MarkFilterDirty();
            } else {
                Reenter(sync.Bullet());
            }
        }
        const bool resized = shapes_.ResizeShape(*shape_, scale, false);
        if (resized || moved) {
            if (child_ >= 0) {
                PlaceInBody();
            } else {
                PlaceInWorld(sync.Bullet());
            }
        }
    }
    // Unmoved, these already hold what they would be set to; most colliders
    // are static and skip the stores.
    if (moved) {
        fresh_ = false;
        stamp_ = stamp;
        scale_ = scale;
        center_ = collider_.Center();
    }
}

void ColliderProxy::Detach(btCollisionWorld& world) {
    if (owner_ && child_ >= 0) owner_->Proxy().RemoveChild(child_);
    if (objectInWorld_) {
        world.removeCollisionObject(object_.get());
        objectInWorld_ = false;
    }
    owner_ = nullptr;
    child_ = -1;
}

void ColliderProxy::LoseBody() {
    owner_ = nullptr;
    child_ = -1;
    fresh_ = true;
    MarkChanged();
}

void ColliderProxy::MovedWithBody() {
    stamp_ = collider_.transform().WorldChangeStamp();
}

void ColliderProxy::Attach(Rigidbody* owner, btCollisionWorld& world, const BodySync& sync) {
    owner_ = owner;
    record_.collider = &collider_;
    record_.body = owner;
    record_.trigger = trigger_;
    record_.dynamic = owner && owner->Proxy().Dynamic();
    record_.layerBits = 1u << (layer_ & 31);
    record_.collideMask = sync.Settings().CollisionMask(layer_);
    if (owner && !trigger_) {
        child_ = owner->Proxy().AddChild(collider_, *shape_);
        PlaceInBody();
        return;
    }
    btCollisionObject& o = *object_;
    o.setCollisionShape(shape_.get());
    o.setUserPointer(&record_);
    int flags =
        owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    PlaceInWorld(world);
    world.addCollisionObject(&o);
    // Carried triggers move every step and keep their bounds current; static
    // ones sleep and are refreshed by hand when moved.
    o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    objectInWorld_ = true;
}

void ColliderProxy::PlaceInBody() {
    const Transform& bt = owner_->transform();
    const Transform& t = collider_.transform();
    const Quat inv = glm::inverse(bt.Rotation());
    const Vec3 local = inv * (t.TransformPoint(collider_.Center()) - bt.Position());
    const Quat rot = glm::normalize(inv * t.Rotation());
    owner_->Proxy().PlaceChild(child_, rot, local);
}

void ColliderProxy::PlaceInWorld(btCollisionWorld& world) {
    const Transform& t = collider_.transform();
    object_->setWorldTransform(
        btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(collider_.Center()))));
    if (objectInWorld_) world.updateSingleAabb(object_.get());
}

void ColliderProxy::Reenter(btCollisionWorld& world) {
    if (!objectInWorld_) return;
    // Bullet asks the pair filter only when a pair first appears, so a
    // changed filter needs the object to enter the broadphase again.
    btCollisionObject* o = object_.get();
    const int state = o->getActivationState();
    world.removeCollisionObject(o);
    world.addCollisionObject(o);
    o->forceActivationState(state);
}

}  // namespace eng
