#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

void TrailRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("emitting", emitting);
    v.Field("time", time);
    v.Field("width", width);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("rainbow", rainbow);
}

void TrailRenderer::Awake() {
    points_.reserve(128);
}

void TrailRenderer::LateUpdate() {
    double now = Time::Now();
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].born > time) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));
    if (!emitting) return;

    Vec3 here = transform().Position();
    // The head point rides with the object; a new one is laid down only once
    // the object has moved far enough from the one before.
    if (points_.size() >= 2) {
        const Vec3& anchor = points_[points_.size() - 2].position;
        if (glm::length(here - anchor) < minVertexDistance) {
            points_.back() = {here, now};
            return;
        }
    }
    points_.push_back({here, now});
}

}  // namespace eng
