#pragma once
// A procedural mesh drawn with the renderer's materials. The mesh is named in
// scene data ("mesh": "Box"): one of the meshes the drawing code knows
// (gl/MeshRegistry.h: the engine's generic shapes and whatever a game
// registers), or a posed figure (gl/PoseRegistry.h). Each mesh is built once.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"

namespace eng {

class MeshRenderer final : public Renderer {
    LB_COMPONENT(MeshRenderer)

  public:
    std::string mesh = "Box";
    // Text laid on the top face of meshes that show labels; ignored by others.
    std::string label;

    void Visit(FieldVisitor& v) override;
    void SetMesh(std::string_view name) { mesh = std::string(name); }
};

}  // namespace eng
