/*
 * A sphere-shaped collider whose authored radius reaches Bullet through ResizeShape.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// Scaled by the largest axis of the lossy scale.
class SphereCollider final : public Collider {
    LB_COMPONENT(SphereCollider)

  public:
    void Visit(FieldVisitor& v) override;

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        FieldsChanged();
    }

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    float radius_ = 0.5f;
    // Starts negative, which no computed radius can be, so the first ResizeShape always sets the
    // shape.
    float appliedRadius_ = -1;
};

}  // namespace eng
