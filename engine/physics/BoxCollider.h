#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
    LB_COMPONENT(BoxCollider)

  public:
    Vec3 size{1, 1, 1};

    void Visit(FieldVisitor& v) override;

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    Vec3 appliedSize_{0, 0, 0};
};

}  // namespace eng
