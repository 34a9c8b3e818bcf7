// The pieces' motion is posed only where a camera can show it, and is right
// the moment it comes into view; what it moves never carries a collider.

#include "game/look/LookMotionSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "game/look/LookMotion.h"
#include "tests/support/FinishHarness.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

struct Course {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::GameObject* camera = nullptr;

    Course() { engine.CreateScene("Test", 0); }

    // A camera at `z`, looking down the course, that reaches 100 m.
    void PlaceCamera(float z) {
        camera = engine.CreateGameObject("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetPosition({0, 6, z});
        camera->transform().SetEulerAngles({20, 0, 0});
        camera->AddComponent<eng::Camera>()->farClipPlane = 100;
    }
    // A gem-like spinner standing at `z` under a piece of its own.
    LookMotion& Spinner(float z, const eng::Vec3& spin = {0, 90, 0}) {
        eng::GameObject* piece = engine.CreateGameObject("Piece");
        piece->transform().SetPosition({0, 1, z});
        // Woken with its fields set, as a scene file's would be.
        eng::GameObject* look = engine.CreateGameObject("Look", &piece->transform());
        look->SetActive(false);
        auto* motion = look->AddComponent<LookMotion>();
        motion->spin = spin;
        look->SetActive(true);
        return *motion;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Posed for the clock now, or still as authored.
    static bool Posed(const LookMotion& m, float now) {
        const eng::Vec3 turned = m.spin * now;
        const eng::Quat want =
            eng::QuatFromEuler({std::fmod(turned.x, 360.0f), std::fmod(turned.y, 360.0f),
                                std::fmod(turned.z, 360.0f)});
        return std::fabs(glm::dot(m.transform().LocalRotation(), want)) > 0.9999f;
    }
    static bool Authored(const LookMotion& m) {
        return std::fabs(glm::dot(m.transform().LocalRotation(), eng::Quat(1, 0, 0, 0))) > 0.9999f;
    }
    float Now() const { return static_cast<float>(engine.Clock().time); }
};

TEST(LookMotionSystem, PosesOnlyWhatACameraReachesAndCatchesUpWhenSeen) {
    Course c;
    c.PlaceCamera(0);
    LookMotion& ahead = c.Spinner(40);
    LookMotion& far = c.Spinner(400);     // past the far plane
    LookMotion& behind = c.Spinner(-60);  // behind the camera
    c.Frames(20);
    EXPECT_TRUE(Course::Posed(ahead, c.Now()));
    EXPECT_TRUE(Course::Authored(far));
    EXPECT_TRUE(Course::Authored(behind));
    EXPECT_EQ(LookMotionSystem::Of(c.engine).PosedLastFrame(), 1u);

    // The camera runs on: the far one is where the clock says from its first
    // frame in view, and the one left behind is no longer posed.
    c.camera->transform().SetPosition({0, 6, 360});
    c.Frames(1);
    EXPECT_TRUE(Course::Posed(far, c.Now()));
    const eng::Quat left = ahead.transform().LocalRotation();
    c.Frames(5);
    EXPECT_EQ(ahead.transform().LocalRotation(), left);
    EXPECT_TRUE(Course::Posed(far, c.Now()));
}

// Filed by where it stands now, not where it was enabled: a piece carried
// into view (a pickup flying in, a piece placed after it was made) moves,
// one carried out of it stops; a disabled or destroyed one is forgotten.
TEST(LookMotionSystem, FilesAPieceAgainWhenItIsCarriedAndForgetsItWhenGone) {
    Course c;
    c.PlaceCamera(0);
    LookMotion& carried = c.Spinner(500);
    LookMotion& leaving = c.Spinner(30);
    LookMotion& disabled = c.Spinner(35);
    LookMotion& destroyed = c.Spinner(36);
    c.Frames(2);
    carried.transform().Parent()->SetPosition({0, 1, 20});
    leaving.transform().Parent()->SetPosition({0, 1, -300});
    disabled.gameObject().SetActive(false);
    c.engine.Destroy(&destroyed.gameObject());
    c.Frames(3);
    EXPECT_TRUE(Course::Posed(carried, c.Now()));
    EXPECT_FALSE(Course::Posed(leaving, c.Now()));
    EXPECT_FALSE(Course::Posed(disabled, c.Now()));
    EXPECT_EQ(LookMotionSystem::Of(c.engine).Count(), 2u);
    EXPECT_EQ(LookMotionSystem::Of(c.engine).PosedLastFrame(), 1u);
    disabled.gameObject().SetActive(true);
    c.Frames(1);
    EXPECT_TRUE(Course::Posed(disabled, c.Now()));
}

// A frame works out each spin's turn once for all the pieces that share it:
// pieces of more rates and axes than it keeps at once, side by side, each
// turn their own way on every frame.
TEST(LookMotionSystem, PiecesOfManySpinsEachTurnTheirOwnWay) {
    Course c;
    c.PlaceCamera(0);
    std::vector<LookMotion*> spinners;
    // Twelve spins, the same four rates (two of them either way round) about
    // each axis, each on two pieces side by side.
    for (int i = 0; i < 24; ++i) {
        const int kind = i / 2;
        eng::Vec3 spin{0, 0, 0};
        spin[kind / 4] =
            (kind % 2 ? -1.0f : 1.0f) * (40.0f + static_cast<float>(kind % 4 / 2) * 17);
        spinners.push_back(&c.Spinner(10 + static_cast<float>(i) * 0.5f, spin));
    }
    for (int frame = 0; frame < 3; ++frame) {
        c.Frames(1);
        for (const LookMotion* m : spinners) {
            EXPECT_TRUE(Course::Posed(*m, c.Now())) << "spin " << m->spin.x << " " << m->spin.y
                                                    << " " << m->spin.z << ", frame " << frame;
        }
    }
}

TEST(LookMotionSystem, WithNoCameraEveryPieceMoves) {
    Course c;
    LookMotion& far = c.Spinner(5000);
    LookMotion& near = c.Spinner(0);
    c.Frames(3);
    EXPECT_TRUE(Course::Posed(far, c.Now()));
    EXPECT_TRUE(Course::Posed(near, c.Now()));
}

// Skipping frames is safe only because gameplay reads nothing it moves: no
// collider sits on or under a moving look in the shipped pieces.
TEST(LookMotionSystem, ShippedMovingLooksCarryNoCollider) {
    testing::FinishHarness h;
    const char* prefabs[] = {"prefabs/Gem.json", "prefabs/Saw.json", "prefabs/StickSmall.json",
                             "prefabs/StickMedium.json", "prefabs/StickLarge.json"};
    for (const char* prefab : prefabs) {
        SCOPED_TRACE(prefab);
        eng::LoadResult loaded = eng::SceneLoader(h.engine).LoadPrefab(prefab);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        std::vector<LookMotion*> motions;
        loaded.roots.at(0)->GetComponentsInChildren(motions, true);
        EXPECT_FALSE(motions.empty());
        for (const LookMotion* m : motions) {
            EXPECT_EQ(m->gameObject().GetComponentInChildren<eng::Collider>(true), nullptr)
                << m->gameObject().name;
        }
    }
}

}  // namespace
}  // namespace longbar
