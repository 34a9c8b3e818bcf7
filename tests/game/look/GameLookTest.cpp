// The game's looks as registered: every look the shipped data names is
// known to the engine's registries, and the runner figure dresses each
// character in its own look with the materials the right way round.

#include "game/look/GameLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/MeshRegistry.h"
#include "engine/render/gl/PoseRegistry.h"
#include "engine/render/gl/ShadingRegistry.h"
#include "engine/render/gl/SpriteRegistry.h"
#include "game/look/CharacterStyles.h"
#include "game/look/RunnerFigure.h"
#include "game/runner/CharacterLook.h"
#include "game/runner/LimbRig.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

struct Named {
    std::string name;
    std::string where;
};
struct AuthoredLooks {
    std::vector<Named> meshes, bodies, sprites, shadings;
};

// Every look named anywhere in a file: meshes of MeshRenderers, bodies of
// SkinnedMeshRenderers, sprites of Images, shading kinds of Materials.
void Collect(const nlohmann::json& j, const std::string& file, AuthoredLooks& out) {
    if (j.is_object()) {
        const std::string type = j.contains("type") && j["type"].is_string() ? j["type"] : "";
        auto take = [&](const char* field, std::vector<Named>& list) {
            if (j.contains(field) && j[field].is_string()) list.push_back({j[field], file});
        };
        if (type == "MeshRenderer") take("mesh", out.meshes);
        if (type == "SkinnedMeshRenderer") take("mesh", out.bodies);
        if (type == "Image") take("sprite", out.sprites);
        if (type == "Material") take("shading", out.shadings);
    }
    if (j.is_structured()) {
        for (const auto& child : j) Collect(child, file, out);
    }
}

TEST(GameLook, EveryLookTheShippedDataNamesIsRegistered) {
    eng::Engine engine(eng::test::QuietConfig());
    RegisterGameLook(engine);
    AuthoredLooks looks;
    const auto root = std::filesystem::path(LB_SOURCE_DIR) / "assets";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        Collect(nlohmann::json::parse(in), entry.path().lexically_relative(root).string(), looks);
    }
    ASSERT_FALSE(looks.meshes.empty());
    ASSERT_FALSE(looks.bodies.empty());
    ASSERT_FALSE(looks.sprites.empty());
    ASSERT_FALSE(looks.shadings.empty());

    const auto& meshes = eng::gl::MeshRegistry::Of(engine);
    const auto& poses = eng::gl::PoseRegistry::Of(engine);
    for (const Named& m : looks.meshes) {
        EXPECT_TRUE(meshes.Find(m.name) >= 0 || poses.Find(m.name))
            << "mesh " << m.name << " in " << m.where;
    }
    for (const Named& b : looks.bodies) {
        EXPECT_TRUE(poses.FindOrDefault(b.name)) << "body " << b.name << " in " << b.where;
    }
    for (const Named& s : looks.sprites) {
        EXPECT_TRUE(eng::gl::SpriteRegistry::Of(engine).Find(s.name))
            << "sprite " << s.name << " in " << s.where;
    }
    for (const Named& s : looks.shadings) {
        EXPECT_GE(eng::gl::ShadingRegistry::Of(engine).Find(s.name), 0)
            << "shading " << s.name << " in " << s.where;
    }
}

// CharacterLook hands some models their two materials the other way round;
// the figure must undo exactly that, so every model wears the skin material
// on its hands and face, and the two that wear the outfit material wear it
// on their body. Each of the nine characters is a figure of its own.
TEST(GameLook, EveryCharacterIsDressedRightAndLooksItsOwn) {
    eng::Engine engine(eng::test::QuietConfig());
    RegisterGameLook(engine);
    auto outfit = std::make_shared<eng::Material>();
    outfit->SetMainColor({0.9f, 0.1f, 0.2f, 1});
    auto skin = std::make_shared<eng::Material>();
    skin->SetMainColor({1.0f, 0.8f, 0.6f, 1});
    std::vector<eng::AssetRef<eng::Material>> materials(2);
    materials[0].SetAsset(outfit);
    materials[1].SetAsset(skin);

    auto* body = engine.CreateGameObject("Body")->AddComponent<eng::SkinnedMeshRenderer>();
    std::vector<std::vector<eng::Vec4>> looks;
    for (const CharacterStyle& style : CharacterStyles::All()) {
        SCOPED_TRACE(style.mesh);
        CharacterLook().Apply(*body, style.mesh, materials);
        const eng::gl::Figure* figure = eng::gl::PoseRegistry::Of(engine).FindOrDefault(style.mesh);
        ASSERT_TRUE(figure);
        std::vector<eng::gl::Instance> boxes;
        (*figure)({.renderer = *body, .mesh = style.mesh, .poseState = "Idle"}, boxes);
        ASSERT_FALSE(boxes.empty());
        std::vector<eng::Vec4> colors;
        for (const auto& b : boxes) colors.push_back(b.color);
        auto wears = [&colors](const eng::Vec4& c) {
            return std::find(colors.begin(), colors.end(), c) != colors.end();
        };
        const bool materialOutfit = style.mesh == "boy" || style.mesh == "motorcyclist";
        EXPECT_EQ(wears({0.9f, 0.1f, 0.2f, 1}), materialOutfit) << "the outfit on the body";
        if (style.skin.a == 0) {
            EXPECT_TRUE(wears({1.0f, 0.8f, 0.6f, 1})) << "the skin";
        }
        for (const auto& other : looks) EXPECT_NE(colors, other);
        looks.push_back(colors);
    }
    EXPECT_EQ(looks.size(), 9u);
    // Every character has its portrait.
    for (const CharacterStyle& style : CharacterStyles::All()) {
        EXPECT_NE(eng::gl::SpriteRegistry::Of(engine).Find("portrait_" + std::string(style.mesh)),
                  nullptr);
    }
}

// A body whose rig has limb objects is drawn with those limbs where the
// objects stand, dressing and all (a ragdoll's head lies where physics put
// it, with its hair and eyes); the limbs it has no object for keep the pose.
TEST(GameLook, TheRunnerFigureDrawsRiggedLimbsWhereTheirObjectsStand) {
    eng::Engine engine(eng::test::QuietConfig());
    RegisterGameLook(engine);
    eng::GameObject* body = engine.CreateGameObject("Body");
    body->transform().SetPosition({0, 0, 10});
    eng::GameObject* head = engine.CreateGameObject("Head", &body->transform());
    auto* skin = body->AddComponent<eng::SkinnedMeshRenderer>();
    skin->poseState = "Dead";
    body->AddComponent<LimbRig>();
    head->transform().SetParent(nullptr, true);
    head->transform().SetPosition({3, 0.15f, 12});
    head->transform().SetEulerAngles({90, 0, 30});

    const eng::gl::Figure* figure = eng::gl::PoseRegistry::Of(engine).FindOrDefault("boy");
    ASSERT_TRUE(figure);
    std::vector<eng::gl::Instance> boxes;
    (*figure)({.renderer = *skin,
               .mesh = "boy",
               .poseState = skin->poseState,
               .root = body->transform().LocalToWorldMatrix()},
              boxes);
    auto centre = [](const eng::gl::Instance& box) { return eng::Vec3(box.model[3]); };
    auto drawnAt = [&](const eng::Mat4& frame, const eng::Vec3& size) {
        const eng::Mat4 expected = glm::scale(frame, size);
        return std::any_of(boxes.begin(), boxes.end(), [&](const eng::gl::Instance& box) {
            for (int c = 0; c < 4; ++c) {
                if (glm::length(box.model[c] - expected[c]) > 1e-4f) return false;
            }
            return true;
        });
    };
    EXPECT_TRUE(drawnAt(head->transform().LocalToWorldMatrix(),
                        RunnerPose::Shape(RunnerPose::Limb::Head).size));
    const auto nearHead = std::count_if(boxes.begin(), boxes.end(), [&](const auto& box) {
        return glm::length(centre(box) - head->transform().Position()) < 0.3f;
    });
    EXPECT_GE(nearHead, 6) << "the head, its neck, two pieces of hair and two eyes";

    RunnerPose::Frames limp;
    RunnerPose::Place(RunnerPose::Pose::Limp, 0, limp);
    const auto chest = static_cast<size_t>(RunnerPose::Limb::Chest);
    EXPECT_TRUE(drawnAt(body->transform().LocalToWorldMatrix() * limp[chest],
                        RunnerPose::Shapes()[chest].size));
}

}  // namespace
}  // namespace longbar
