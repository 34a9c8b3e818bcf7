// Belts scroll their own material copies: two belts authored with one
// material move at their own speeds and leave the shared one alone.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/Treadmill.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

TEST(Treadmill, ScrollsItsOwnMaterialAtItsOwnSpeed) {
    RunnerHarness h;
    auto shared = std::make_shared<eng::Material>();
    Treadmill* belts[2] = {};
    // The speeds differ in sign and size, so two belts writing to one material copy could not both
    // end at their expected offset.
    const float speeds[2] = {0.5f, -2};
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* belt = h.engine.CreateGameObject("Belt");
        belt->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(shared);
        belts[i] = belt->AddComponent<Treadmill>();
        belts[i]->Speed = speeds[i];
    }
    // The offset is speed times elapsed time: 1.5 x 0.5 = 0.75 for the first belt and 1.5 x -2 =
    // -3 for the second. The checks expect that raw sum, so wrapping the offset into 0..1 would
    // break them.
    h.Frames(90);  // 1.5 s
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(belts[i]->TargetMat);
        EXPECT_NE(belts[i]->TargetMat, shared);
        const eng::Vec2 offset = belts[i]->TargetMat->MainTextureOffset();
        EXPECT_NEAR(offset.x, 1.5f * speeds[i], 1e-4f);
        EXPECT_EQ(offset.y, 0);
    }
    EXPECT_EQ(shared->MainTextureOffset(), eng::Vec2(0, 0));
}

TEST(Treadmill, TracesTheRunnerRunningOnIt) {
    RunnerHarness h;
    // Plain ground ends where the belt begins, at z 3, so the runner has to run onto the belt
    // before a contact can be traced.
    h.Ground(-5, 3);
    eng::GameObject* belt = h.Ground(3, 20);
    belt->name = "Belt";
    belt->AddComponent<Treadmill>();
    PlayerController& runner = h.Runner({0, 0, 0});
    h.Frame();
    runner.StartMoving();
    ASSERT_TRUE(h.RunUntil([&] { return h.Count("treadmill_contact") > 0; }, 120));
    EXPECT_EQ(h.Events("treadmill_contact")[0]["other"], "Player");
    // The bound is 2, not 3, because the body can touch the belt's edge before its centre gets
    // there.
    EXPECT_GT(runner.transform().Position().z, 2);
}

}  // namespace
}  // namespace longbar
