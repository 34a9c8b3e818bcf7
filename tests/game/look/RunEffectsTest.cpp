// The effects that answer the player and the motion of readable pieces, on
// the shipped prefabs: what they show, that they trace, and that nothing a
// game rule reads moves with them.

#include "game/look/RunEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/look/PopupLabel.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

eng::GameObject* Shipped(FinishHarness& h, const char* prefab, const eng::Vec3& at) {
    eng::LoadResult loaded = eng::SceneLoader(h.engine).LoadPrefab(prefab);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    if (!loaded.Ok()) return nullptr;
    return eng::Instantiate(*loaded.roots.at(0), at, eng::Quat(1, 0, 0, 0));
}

// The labels of the popups on screen now.
std::vector<std::string> Popups(FinishHarness& h) {
    std::vector<std::string> out;
    for (eng::Renderer* r : eng::Renderer::Enabled(h.engine)) {
        auto* mesh = dynamic_cast<eng::MeshRenderer*>(r);
        if (mesh && mesh->mesh == "Popup" && mesh->gameObject().ActiveInHierarchy()) {
            out.push_back(mesh->label);
        }
    }
    return out;
}

TEST(RunEffects, ACutShakesThePictureButNotTheCameraAndSettles) {
    FinishHarness h;
    eng::GameObject* rig = h.engine.CreateGameObject("Main Camera");
    rig->transform().SetPosition({0, 19, -23});
    rig->transform().SetEulerAngles({22, 0, 0});
    auto* camera = rig->AddComponent<eng::Camera>();
    auto* fx = h.engine.CreateGameObject("Effects")->AddComponent<RunEffects>();
    h.Frame();
    const eng::Vec3 place = rig->transform().Position();
    const eng::Vec3 gem = camera->WorldToScreenPoint({1, 1, 10});

    fx->Cut({3, 1.3f, 4});
    float largest = 0;
    for (int i = 0; i < 8; ++i) {
        h.Frame();
        largest = std::max(largest, glm::length(camera->Shake()));
        ASSERT_EQ(rig->transform().Position(), place);
        ASSERT_EQ(camera->WorldToScreenPoint({1, 1, 10}), gem) << "frame " << i;
    }
    EXPECT_GT(largest, 0.03f);
    EXPECT_LE(largest, fx->ShakeStrength * 1.01f);
    h.Frames(static_cast<int>(fx->ShakeDuration * 60) + 2);
    EXPECT_EQ(camera->Shake(), eng::Vec3(0)) << "the shake dies away";
    EXPECT_FALSE(fx->Shaking());
    ASSERT_EQ(h.Count("effect"), 1u);
    EXPECT_EQ(h.Events("effect")[0]["name"], "chips");
}

// A pickup of each size pops its own count over where it was taken, and the
// popup goes back to its pool when it has risen.
TEST(RunEffects, APickupPopsItsCountAndThePopupIsRecycled) {
    FinishHarness h;
    eng::GameObject* runner = Shipped(h, "prefabs/Runner.json", {0, 0, 0});
    ASSERT_TRUE(runner);
    auto* fx = runner->GetComponent<RunEffects>();
    ASSERT_TRUE(fx && fx->Popup && fx->Chips && fx->Glow && fx->MeltBurst && fx->Reward);
    h.Frame();
    struct Case {
        int count;
        const char* shown;
    };
    for (const Case c : {Case{1, "+1"}, Case{2, "+2"}, Case{5, "+5"}}) {
        SCOPED_TRACE(c.shown);
        const eng::Vec3 at(1, 1.3f, 6);
        fx->Pickup(at, c.count);
        h.Frames(10);
        EXPECT_EQ(Popups(h), std::vector<std::string>{c.shown});
        h.Frames(static_cast<int>(fx->Popup->Duration * 60) + 2);
        EXPECT_TRUE(Popups(h).empty()) << "back in its pool";
        EXPECT_EQ(h.Events("effect").back()["count"], c.count);
    }
}

// The pieces' motion is for the eye only: a floating pickup bobs straight
// up and down in the world, though it lies on its side and is a few
// centimetres thick, while the object with its trigger stays where the level
// put it; a saw's blade turns on its post.
TEST(LookMotion, PiecesMoveTheirLooksAndNeverTheirColliders) {
    FinishHarness h;
    eng::GameObject* pickup = Shipped(h, "prefabs/StickSmall.json", {2, 0, 10});
    eng::GameObject* saw = Shipped(h, "prefabs/Saw.json", {-3, 0, 12});
    ASSERT_TRUE(pickup && saw);
    eng::Transform* bar = pickup->transform().Find("Float/Bar");
    eng::Transform* blade = saw->transform().Find("Blade");
    ASSERT_TRUE(bar && blade);
    h.Frame();
    const eng::Vec3 root = pickup->transform().Position();
    const eng::Vec3 start = bar->Position();
    const eng::Quat turned = blade->Rotation();
    float low = start.y, high = start.y;
    for (int i = 0; i < 90; ++i) {
        h.Frame();
        const eng::Vec3 p = bar->Position();
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        EXPECT_NEAR(p.x, start.x, 1e-4f);
        EXPECT_NEAR(p.z, start.z, 1e-4f);
        ASSERT_EQ(pickup->transform().Position(), root);
    }
    EXPECT_GT(high - low, 0.15f) << "a bob a player sees";
    EXPECT_LT(high - low, 0.3f) << "not a jump off its lane";
    EXPECT_LT(std::fabs(glm::dot(blade->Rotation(), turned)), 0.999f) << "the blade turns";
}

}  // namespace
}  // namespace longbar
