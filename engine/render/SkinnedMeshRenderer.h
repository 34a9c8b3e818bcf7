#pragma once
// The character's body. The mesh is known by its asset name ("boy",
// "motorcyclist", "girl", ...); the drawing code turns it into a box-limbed
// figure whose pose follows the Animator state of the object or its parents
// (Idle, Run, Fall, Dance), or `poseState` when there is no Animator.
//
// Material slots: slot 0 is the outfit and slot 1 the skin and trousers,
// except for "boy" and "motorcyclist", whose models take the two the other
// way round (the game swaps the list for them, so both end up alike).

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"

namespace eng {

class SkinnedMeshRenderer final : public Renderer {
    LB_COMPONENT(SkinnedMeshRenderer)

  public:
    std::string mesh = "boy";
    // Used when no Animator drives the pose.
    std::string poseState = "Idle";

    void Visit(FieldVisitor& v) override;

    const std::string& MeshName() const { return mesh; }
    void SetMesh(std::string_view name) { mesh = std::string(name); }
    // True for the models whose two materials are stored the other way round.
    static bool SwapsMaterials(std::string_view meshName);
    // The outfit and skin slots after the per-model order is taken into account.
    Material* OutfitMaterial() const;
    Material* SkinMaterial() const;
};

}  // namespace eng
