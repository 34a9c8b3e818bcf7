/*
 * Checks how a material keeps its named properties and how a MeshRenderer hands out its material.
 * The property test needs nothing but a Material, while the renderer tests build a quiet Engine
 * because the components are added to its game objects. Pointers tell the shared material from a
 * renderer's own instance, and colours show whether a write to one reached the other. The last
 * test fills an empty TypeRegistry and looks the render types up by name.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

TEST(Material, NamedPropertiesDefaultAndRoundTrip) {
    Material m;
    EXPECT_EQ(m.GetColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_FALSE(m.HasProperty("_TintColor"));

    // Taken before the writes, so the check at the end asks only that the version grew, not by how
    // much.
    uint32_t v0 = m.Version();
    m.SetColor("_TintColor", {1, 0, 0, 0.25f});
    m.SetColor("_Color", {0, 1, 0, 1});
    m.SetTextureOffset("_MainTex", {0, 7.5f});  // grows without bound in rainbow mode
    EXPECT_EQ(m.GetColor("_TintColor"), (Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(m.GetColor("_Color"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(m.MainTextureOffset(), Vec2(0, 7.5f));
    // Setting an offset keeps the scale.
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_GT(m.Version(), v0);
}

TEST(Material, InstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
    Engine engine(QuietConfig());
    auto shared = std::make_shared<Material>();
    shared->SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
    auto* a = engine.CreateGameObject("TileA")->AddComponent<MeshRenderer>();
    auto* b = engine.CreateGameObject("TileB")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // The slot still holds the shared material here, so this first call is the one that has to
    // make the instance.
    Material* own = a->GetMaterial();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->GetMaterial(), own) << "second call must return the same instance";
    EXPECT_EQ(a->SharedMaterial(), own) << "the instance takes the renderer's slot";
    EXPECT_EQ(own->GetColor("_Color"), shared->GetColor("_Color"));

    own->SetColor("_Color", {1, 1, 1, 1});
    EXPECT_EQ(shared->GetColor("_Color"), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(b->SharedMaterial(), shared.get());

    // Writing to the shared material reaches every renderer still sharing it.
    b->SharedMaterial()->SetColor("_TintColor", {0, 0, 1, 1});
    EXPECT_EQ(shared->GetColor("_TintColor"), (Color{0, 0, 1, 1}));

    // Putting a shared material back drops the instance; a new one is made next time.
    a->SetSharedMaterial(shared);
    EXPECT_EQ(a->SharedMaterial(), shared.get());
    // The old instance was dropped, so own must not be used any more; the new one is compared with
    // the shared material instead.
    EXPECT_NE(a->GetMaterial(), shared.get());
}

TEST(Material, GetMaterialWithoutAnyMaterialGivesADefault) {
    Engine engine(QuietConfig());
    auto* r = engine.CreateGameObject("Bare")->AddComponent<MeshRenderer>();
    // Asked before GetMaterial, which fills the empty slot.
    EXPECT_EQ(r->SharedMaterial(), nullptr);
    ASSERT_NE(r->GetMaterial(), nullptr);
    EXPECT_EQ(r->GetMaterial()->shading, "Lit");
}

TEST(RenderTypes, EveryComponentAndTheMaterialAssetAreRegistered) {
    TypeRegistry registry;
    RegisterRenderTypes(registry);
    for (const char* name : {"Camera", "Light", "MeshRenderer", "SkinnedMeshRenderer",
                             "ParticleSystem", "TrailRenderer", "RenderSettings"}) {
        EXPECT_TRUE(registry.HasComponent(name)) << name;
    }
    EXPECT_TRUE(registry.HasAsset("Material"));
    auto asset = registry.CreateAsset("Material");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->TypeName(), "Material");
}

}  // namespace
}  // namespace eng::test
