#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A capsule whose axis, radius and length can change in place (Bullet's own
// capsule fixes its axis at construction and scales its radius oddly).
class ResizableCapsule final : public btCapsuleShape {
  public:
    ResizableCapsule() { Set(1, 0.5f, 0.5f); }
    void Set(int axis, btScalar r, btScalar halfLength) {
        m_upAxis = axis;
        m_implicitShapeDimensions.setValue(r, r, r);
        m_implicitShapeDimensions[axis] = halfLength;
        m_collisionMargin = r;  // a capsule is all margin around its segment
    }
};

}  // namespace

void CapsuleCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("radius", radius_);
    v.Field("height", height_);
    v.Field("direction", direction_);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() const {
    return std::make_unique<ResizableCapsule>();
}

bool CapsuleCollider::ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) {
    const int axis = std::clamp(direction_, 0, 2);
    const Vec3 s = glm::abs(scale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(std::abs(radius_) * across, 1e-4f);
    const float h = std::abs(height_) * s[axis];
    if (!force && r == appliedRadius_ && h == appliedHeight_ && axis == appliedAxis_) return false;
    appliedRadius_ = r;
    appliedHeight_ = h;
    appliedAxis_ = axis;
    static_cast<ResizableCapsule&>(shape).Set(axis, r, std::max(0.0f, h * 0.5f - r));
    return true;
}

}  // namespace eng
