#pragma once
// The character's look: a body mesh with the character materials. The models
// named "boy" and "motorcyclist" take their two materials the other way round,
// so they get the first two swapped. The runner, the shop preview, the
// progress panel and the side bonus each own one to dress their body.
//
// Trace: "character" {body, mesh, materials} for each dressing, the body
// named by its object and the materials by their asset paths.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {
class Material;
class SkinnedMeshRenderer;
}  // namespace eng

namespace longbar {

class CharacterLook {
  public:
    CharacterLook();

    static bool SwapsMaterials(std::string_view meshName);

    void Apply(eng::SkinnedMeshRenderer& body, std::string_view CharacterMesh,
               const std::vector<eng::AssetRef<eng::Material>>& materials);
    // The mesh last applied; empty before the first.
    const std::string& Character() const { return character_; }

  private:
    std::string character_;
    // The swapped pair, made with the look: a bonus can dress the body in
    // the middle of a run.
    std::vector<eng::AssetRef<eng::Material>> swapped_;
};

}  // namespace longbar
