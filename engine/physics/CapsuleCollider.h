#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// `height` is the full length tip to tip along `direction` (0 = X, 1 = Y,
// 2 = Z), scaled by that axis of the lossy scale; `radius` is scaled by the
// larger of the other two. A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
    LB_COMPONENT(CapsuleCollider)

  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void Visit(FieldVisitor& v) override;

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    float appliedRadius_ = -1;
    float appliedHeight_ = -1;
    int appliedAxis_ = -1;
};

}  // namespace eng
