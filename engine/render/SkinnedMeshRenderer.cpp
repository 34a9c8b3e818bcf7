#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

void SkinnedMeshRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("mesh", mesh);
    v.Field("poseState", poseState);
}

bool SkinnedMeshRenderer::SwapsMaterials(std::string_view meshName) {
    return meshName == "boy" || meshName == "motorcyclist";
}

Material* SkinnedMeshRenderer::OutfitMaterial() const {
    return MaterialAt(SwapsMaterials(mesh) ? 1 : 0);
}

Material* SkinnedMeshRenderer::SkinMaterial() const {
    return MaterialAt(SwapsMaterials(mesh) ? 0 : 1);
}

}  // namespace eng
