#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace eng {

void Light::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("intensity", intensity);
}

Vec3 Light::Direction() const {
    return transform().Forward();
}

}  // namespace eng
