// The character's look: the mesh and the material rule.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/runner/CharacterLook.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

// Each material is a separate object, so comparing pointers tells which one landed in which slot.
// A swapped look has two slots, and the third material is left out; other meshes keep all three in
// stored order.
TEST(CharacterLook, SwapsTheFirstTwoMaterialsOnlyForBoyAndMotorcyclist) {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::GameObject* body = engine.CreateGameObject("Body");
    auto* renderer = body->AddComponent<eng::SkinnedMeshRenderer>();
    std::vector<eng::AssetRef<eng::Material>> mats(3);
    for (auto& m : mats) m.SetAsset(std::make_shared<eng::Material>());
    struct Case {
        const char* mesh;
        std::vector<size_t> order;
    };
    CharacterLook look;
    // "Boy" is there because the match is case-sensitive: with a capital it is an ordinary mesh
    // name and nothing is swapped.
    for (const Case& c : {Case{"boy", {1, 0}}, Case{"motorcyclist", {1, 0}},
                          Case{"girl", {0, 1, 2}}, Case{"Boy", {0, 1, 2}}}) {
        // The same look and renderer serve every case, so Apply has to replace the whole list,
        // also when it grows from two slots to three.
        look.Apply(*renderer, c.mesh, mats);
        EXPECT_EQ(renderer->MeshName(), c.mesh);
        EXPECT_EQ(look.Character(), c.mesh);
        ASSERT_EQ(renderer->Materials().size(), c.order.size()) << c.mesh;
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(renderer->MaterialAt(i), mats[c.order[i]].Get()) << c.mesh << " slot " << i;
        }
    }
    // Too few materials to swap: drawn as stored, not crashed.
    std::vector<eng::AssetRef<eng::Material>> one(mats.begin(), mats.begin() + 1);
    look.Apply(*renderer, "boy", one);
    ASSERT_EQ(renderer->Materials().size(), 1u);
}

// Finding the second material in slot 0 proves that SetCharacter goes through the swap rule and
// does not merely change the mesh name.
TEST(PlayerController, SetCharacterDressesTheBodyWithTheRunnersMaterials) {
    testing::RunnerHarness h;
    PlayerController& runner = h.Runner();
    eng::GameObject* body = h.engine.CreateGameObject("Body", &runner.transform());
    runner.PlayerMesh = body->AddComponent<eng::SkinnedMeshRenderer>();
    runner.PlayerMats.resize(2);
    for (auto& m : runner.PlayerMats) m.SetAsset(std::make_shared<eng::Material>());
    runner.SetCharacter("motorcyclist");
    EXPECT_EQ(runner.PlayerMesh->MeshName(), "motorcyclist");
    EXPECT_EQ(runner.PlayerMesh->MaterialAt(0), runner.PlayerMats[1].Get());
}

}  // namespace
}  // namespace longbar
