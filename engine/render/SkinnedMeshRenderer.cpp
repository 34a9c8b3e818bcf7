/*
 * Hands its fields to a visitor after the Renderer base's own.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

void SkinnedMeshRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("mesh", mesh);
    v.Field("poseState", poseState);
}

}  // namespace eng
