#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// `height` is the full length tip to tip along `direction` (0 = X, 1 = Y,
// 2 = Z), scaled by that axis of the lossy scale; `radius` is scaled by the
// larger of the other two. A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
    LB_COMPONENT(CapsuleCollider)

  public:
    void Visit(FieldVisitor& v) override;

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        FieldsChanged();
    }
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        FieldsChanged();
    }
    int Direction() const { return direction_; }
    void SetDirection(int direction) {
        direction_ = direction;
        FieldsChanged();
    }

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    float appliedRadius_ = -1;
    float appliedHeight_ = -1;
    int appliedAxis_ = -1;
};

}  // namespace eng
