/*
 * Gives a collider its box shape; setting the size only queues a sync, and the next push resizes
 * the Bullet box in place.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
    LB_COMPONENT(BoxCollider)

  public:
    void Visit(FieldVisitor& v) override;

    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size) {
        size_ = size;
        FieldsChanged();
    }

  protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale, bool force) override;

  private:
    Vec3 size_{1, 1, 1};
    // Absolute scaled extents last given to Bullet; equal ones skip the resize.
    Vec3 appliedSize_{0, 0, 0};
};

}  // namespace eng
