#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// Scaled by the largest axis of the lossy scale.
class SphereCollider final : public Collider {
    LB_COMPONENT(SphereCollider)

  public:
    float radius = 0.5f;

    void Visit(FieldVisitor& v) override;

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    float appliedRadius_ = -1;
};

}  // namespace eng
