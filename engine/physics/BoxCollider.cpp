#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace eng {

namespace {

// A box whose extents can change in place, so a compound keeps its child
// (and the body its contacts) while the box is rescaled.
class ResizableBox final : public btBoxShape {
  public:
    ResizableBox() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void SetHalfExtents(const btVector3& h) {
        // Bullet's box margin lies inside the extents; keep it below the
        // thinnest side so flat boxes stay exact.
        const btScalar thinnest = std::min(h.x(), std::min(h.y(), h.z()));
        const btScalar margin =
            std::max(btScalar(1e-4f), std::min(btScalar(0.04f), thinnest * 0.25f));
        m_collisionMargin = margin;
        m_implicitShapeDimensions = h - btVector3(margin, margin, margin);
        m_implicitShapeDimensions.setMax(btVector3(0, 0, 0));
    }
};

}  // namespace

void BoxCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v.Field("size", size_);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    return std::make_unique<ResizableBox>();
}

bool BoxCollider::ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) {
    const Vec3 extents = glm::abs(size_ * scale);
    if (!force && extents == appliedSize_) return false;
    appliedSize_ = extents;
    static_cast<ResizableBox&>(shape).SetHalfExtents(
        btVector3(extents.x * 0.5f, extents.y * 0.5f, extents.z * 0.5f));
    return true;
}

}  // namespace eng
