#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::Visit(FieldVisitor& v) {
    v.Field("mass", mass);
    v.Field("isKinematic", isKinematic);
    v.Field("useGravity", useGravity);
    v.Field("constraints", constraints);
}

void Rigidbody::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::For(engine())) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::Velocity() const {
    return world_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (world_) body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
}

Vec3 Rigidbody::AngularVelocity() const {
    return world_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (world_) body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    const float m = mass > 1e-4f ? mass : 1e-4f;
    if (!world_) {
        // Out of a world only the instant changes make sense.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        if (mode == ForceMode::Impulse) velocity_ += force / m;
        return;
    }
    if (isKinematic) return;
    // Freezes are applied now rather than at the next step, so that a frozen
    // axis never carries velocity.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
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

void Rigidbody::MovePosition(const Vec3& position) {
    movePosition_ = position;
    hasMove_ = true;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    moveRotation_ = rotation;
    hasRotate_ = true;
}

Vec3 Rigidbody::Position() const {
    return world_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().Position();
}

Quat Rigidbody::Rotation() const {
    if (!world_) return transform().Rotation();
    const btQuaternion q = body_->getWorldTransform().getRotation();
    return {q.w(), q.x(), q.y(), q.z()};
}

void Rigidbody::ApplyFreezes() {
    if (!body_) return;
    auto free = [this](RigidbodyConstraints f) { return HasFlag(constraints, f) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                     free(RigidbodyConstraints::FreezePositionY),
                                     free(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                      free(RigidbodyConstraints::FreezeRotationY),
                                      free(RigidbodyConstraints::FreezeRotationZ)));
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

}  // namespace eng
