/*
 * Keeps a light in its engine's render list while it is enabled, with renderSlot_ passed along to
 * both Add and Remove.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

Light::~Light() {
    // The list holds plain pointers, so a light must not outlive its entry there.
    RenderList<Light>::Remove(this, renderSlot_);
}
void Light::OnEnable() {
    RenderList<Light>::Add(this, renderSlot_);
}
void Light::OnDisable() {
    RenderList<Light>::Remove(this, renderSlot_);
}
const std::vector<Light*>& Light::Enabled(const Engine& engine) {
    return RenderList<Light>::Of(engine);
}

void Light::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("intensity", intensity);
}

Vec3 Light::Direction() const {
    return transform().Forward();
}

}  // namespace eng
