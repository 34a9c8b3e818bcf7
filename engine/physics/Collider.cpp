#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Collider::Collider() : proxy_(*this, *this) {}

Collider::~Collider() {
    // Normally gone through OnDisable already; a safety net for odd teardowns.
    if (PhysicsWorld* w = proxy_.World()) w->RemoveCollider(*this);
}

void Collider::Visit(FieldVisitor& v) {
    v.Field("center", center_);
    v.Field("isTrigger", isTrigger_);
    // A visitor may have written them.
    proxy_.MarkChanged();
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    proxy_.MarkChanged();
}

void Collider::SetIsTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    proxy_.MarkChanged();
}

void Collider::OnEnable() {
    if (proxy_.World()) return;
    if (PhysicsWorld* w = PhysicsWorld::For(engine())) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = proxy_.World()) w->RemoveCollider(*this);
}

}  // namespace eng
