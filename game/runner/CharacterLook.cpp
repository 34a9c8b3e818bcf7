/*
 * Puts a mesh and its materials on a body, exchanging the first two materials for the models that
 * need it, and reports the result to the trace.
 */
#include "game/runner/CharacterLook.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace longbar {

// The match is exact and case-sensitive. RunnerFigure asks the same question to find the outfit's
// slot, so both must agree.
bool CharacterLook::SwapsMaterials(std::string_view meshName) {
    return meshName == "boy" || meshName == "motorcyclist";
}

CharacterLook::CharacterLook() {
    // Room for the pair is set aside now, so a later swap need not allocate.
    swapped_.reserve(2);
}

void CharacterLook::Apply(eng::SkinnedMeshRenderer& body, std::string_view CharacterMesh,
                          const std::vector<eng::AssetRef<eng::Material>>& materials) {
    body.SetMesh(CharacterMesh);
    character_ = CharacterMesh;
    // With fewer than two materials there is nothing to swap; the list as
    // stored is the best that can be drawn.
    if (SwapsMaterials(CharacterMesh) && materials.size() >= 2) {
        // A list of A, B, C becomes B, A: materials past the second are not passed on.
        swapped_.assign({materials[1], materials[0]});
        body.SetMaterials(swapped_);
    } else {
        body.SetMaterials(materials);
    }
    eng::Trace& trace = body.engine().GetTrace();
    // Leaves before the JSON list is built, so dressing costs nothing extra with tracing off.
    if (!trace.Enabled()) return;
    nlohmann::json worn = nlohmann::json::array();
    for (const auto& material : body.Materials()) {
        worn.push_back(material ? material->Path() : std::string());
    }
    trace.Send("character",
               {{"body", body.gameObject().name}, {"mesh", CharacterMesh}, {"materials", worn}});
}

}  // namespace longbar
