/*
 * Keeps a Bullet sphere in step with the collider's radius and scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

void SphereCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("radius", radius_);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    return std::make_unique<btSphereShape>(0.5f);
}

bool SphereCollider::ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) {
    const Vec3 s = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float r = std::abs(radius_) * std::max(s.x, std::max(s.y, s.z));
    if (!force && r == appliedRadius_) return false;
    appliedRadius_ = r;
    // The floor keeps a zero radius from collapsing the shape.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(r, 1e-4f));
    return true;
}

}  // namespace eng
