/*
 * Puts the body into its engine's physics world while it is enabled. Motion calls pass straight to
 * the proxy. Enabling, disabling and destruction also ask the proxy for the world, so they agree
 * on whether the body is in one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Rigidbody::Rigidbody() : proxy_(*this) {}

Rigidbody::~Rigidbody() {
    // A body still in a world must leave it here: proxy_ is destroyed after this block, so
    // RemoveBody gets a whole object.
    if (PhysicsWorld* w = proxy_.World()) w->RemoveBody(*this);
}

void Rigidbody::Visit(FieldVisitor& v) {
    v.Field("mass", mass);
    v.Field("isKinematic", isKinematic);
    v.Field("useGravity", useGravity);
    v.Field("constraints", constraints);
}

void Rigidbody::OnEnable() {
    // A body that is already in a world is not added twice.
    if (proxy_.World()) return;
    if (PhysicsWorld* w = PhysicsWorld::For(engine())) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = proxy_.World()) w->RemoveBody(*this);
}

Vec3 Rigidbody::Velocity() const {
    return proxy_.Velocity();
}

void Rigidbody::SetVelocity(const Vec3& v) {
    proxy_.SetVelocity(v);
}

Vec3 Rigidbody::AngularVelocity() const {
    return proxy_.AngularVelocity();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    proxy_.SetAngularVelocity(w);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    proxy_.AddForce(force, mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
    proxy_.RequestMove(position);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    proxy_.RequestRotation(rotation);
}

Vec3 Rigidbody::Position() const {
    return proxy_.Position();
}

Quat Rigidbody::Rotation() const {
    return proxy_.Rotation();
}

}  // namespace eng
