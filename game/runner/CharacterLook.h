#pragma once
// The character's look: a body mesh with the character materials. The models
// named "boy" and "motorcyclist" take their two materials the other way round,
// so they get the first two swapped; the runner, the shop preview, the
// progress panel and the side bonus all dress a body through Apply.
//
//   void PlayerController::SetCharacter(std::string_view CharacterMesh) {
//       if (PlayerMesh) CharacterLook::Apply(*PlayerMesh, CharacterMesh, PlayerMats);
//   }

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
    static bool SwapsMaterials(std::string_view meshName);
    static void Apply(eng::SkinnedMeshRenderer& body, std::string_view CharacterMesh,
                      const std::vector<eng::AssetRef<eng::Material>>& materials);
};

}  // namespace longbar
