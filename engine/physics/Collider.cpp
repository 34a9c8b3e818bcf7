#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone through OnDisable already; a safety net for odd teardowns.
    if (world_) world_->RemoveCollider(*this);
}

void Collider::Visit(FieldVisitor& v) {
    v.Field("center", center);
    v.Field("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::For(engine())) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

}  // namespace eng
