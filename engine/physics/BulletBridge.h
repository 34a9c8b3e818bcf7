#pragma once
// What the parts of the physics world share on the Bullet side: conversions,
// normals snapped to the axes, and the way from a Bullet object back to the
// collider behind it. Only the physics sources include it.

#include <btBulletCollisionCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/FilterRecord.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// Normals closer than this to a world axis (about 0.06 degrees) are reported
// as the axis: Bullet's GJK leaves rounding noise on axis-aligned contacts,
// and rules built on contacts compare such normals with the axes exactly.
inline constexpr float kAxisSnap = 1e-3f;

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline Vec3 SnapToAxis(Vec3 n) {
    const Vec3 a = glm::abs(n);
    if (a.y < kAxisSnap && a.z < kAxisSnap && a.x > 0) return {n.x > 0 ? 1.0f : -1.0f, 0, 0};
    if (a.x < kAxisSnap && a.z < kAxisSnap && a.y > 0) return {0, n.y > 0 ? 1.0f : -1.0f, 0};
    if (a.x < kAxisSnap && a.y < kAxisSnap && a.z > 0) return {0, 0, n.z > 0 ? 1.0f : -1.0f};
    return n;
}

inline const FilterRecord* RecordOf(const btCollisionObject* o) {
    return static_cast<const FilterRecord*>(o->getUserPointer());
}

// The collider behind a record; `child` is the compound child index Bullet
// reports for a body.
inline Collider* ColliderOf(const FilterRecord* r, int child) {
    if (!r) return nullptr;
    if (r->collider) return r->collider;
    if (!r->body) return nullptr;
    const auto& children = r->body->CompoundColliders();
    if (child < 0 || static_cast<size_t>(child) >= children.size()) return nullptr;
    return children[static_cast<size_t>(child)];
}

// Whether two objects may touch at all: the layers allow it both ways, a body
// never meets its own trigger, a trigger needs a body on one side and a
// collision a non-kinematic one.
inline bool RecordsMeet(const FilterRecord* a, const FilterRecord* b) {
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;
    if (!(a->collideMask & b->layerBits) || !(b->collideMask & a->layerBits)) return false;
    if (a->trigger || b->trigger) return a->body || b->body;
    return a->dynamic || b->dynamic;
}

}  // namespace eng
