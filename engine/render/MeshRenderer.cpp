/*
 * Hands its fields to a visitor after the Renderer base's own.
 */
#include "engine/render/MeshRenderer.h"

namespace eng {

void MeshRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("mesh", mesh);
    v.Field("label", label);
}

}  // namespace eng
