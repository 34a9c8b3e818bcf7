#pragma once
// A ribbon left behind a moving object. While `emitting`, LateUpdate records
// the object's position; points older than `time` seconds fade out and go.

#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class TrailRenderer final : public Renderer {
    LB_COMPONENT(TrailRenderer)

  public:
    struct Point {
        Vec3 position;
        double born;
    };

    bool emitting = true;
    float time = 0.5f;  // seconds a point stays
    float width = 0.3f;
    float minVertexDistance = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // Colour the ribbon with scrolling rainbow bands instead of the colours.
    bool rainbow = false;

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    void SetEmitting(bool on) { emitting = on; }
    void Clear() { points_.clear(); }
    // Oldest first; the last point follows the object while emitting.
    const std::vector<Point>& Points() const { return points_; }

  private:
    std::vector<Point> points_;
};

}  // namespace eng
