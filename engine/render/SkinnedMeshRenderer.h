#pragma once
// An animated body. The mesh is known by its asset name; the drawing code
// turns it into the figure registered under that name (gl/PoseRegistry.h),
// whose pose follows the Animator state of the object or its parents, or
// `poseState` when there is no Animator. Which material slot dresses which
// part is the figure's business.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"

namespace eng {

class SkinnedMeshRenderer final : public Renderer {
    LB_COMPONENT(SkinnedMeshRenderer)

  public:
    std::string mesh;
    // Used when no Animator drives the pose.
    std::string poseState = "Idle";

    void Visit(FieldVisitor& v) override;

    const std::string& MeshName() const { return mesh; }
    void SetMesh(std::string_view name) { mesh = std::string(name); }
};

}  // namespace eng
