// A portal through the real frame loop: the runner comes out in the exit's
// lane and distance at its own height and steers on from there; nothing but
// the runner is moved.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/course/Teleport.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

// A portal across the path at z 4 whose exit stands higher than the ground
// and off to the side, at z 30.
struct PortalCourse {
    PortalCourse() {
        h.Ground(-5, 60);
        exit = h.engine.CreateGameObject("Exit");
        exit->transform().SetPosition({2.5f, 3, 30});
        eng::GameObject* portal = h.engine.CreateGameObject("Portal");
        portal->transform().SetPosition({0, 1, 4});
        portal->transform().SetLocalScale({6, 2, 0.5f});
        portal->AddComponent<eng::BoxCollider>()->SetIsTrigger(true);
        portal->AddComponent<Teleport>()->ExitPortal = &exit->transform();
    }
    RunnerHarness h;
    eng::GameObject* exit = nullptr;
};

TEST(Teleport, MovesTheRunnerToTheExitLaneKeepingItsHeight) {
    PortalCourse c;
    PlayerController& runner = c.h.Runner({0, 0, 0});
    c.h.Frame();
    runner.StartMoving();
    const float height = runner.transform().Position().y;
    ASSERT_TRUE(c.h.RunUntil([&] { return c.h.Count("teleport") > 0; }, 120));
    const eng::Vec3 at = runner.transform().Position();
    EXPECT_FLOAT_EQ(at.x, 2.5f);
    EXPECT_NEAR(at.z, 30, 0.2f);  // plus at most one frame of running
    EXPECT_FLOAT_EQ(at.y, height);
    EXPECT_FLOAT_EQ(runner.DesiredX(), 2.5f) << "steering goes on from the new lane";
    const auto jump = c.h.Events("teleport")[0];
    EXPECT_EQ(jump["object"], "Portal");
    EXPECT_NEAR(jump["fromZ"].get<float>(), 4, 1.0f);
    EXPECT_FLOAT_EQ(jump["toX"].get<float>(), 2.5f);
    EXPECT_FLOAT_EQ(jump["toZ"].get<float>(), 30);

    c.h.Frames(30);
    EXPECT_NEAR(runner.transform().Position().x, 2.5f, 1e-4f);
    EXPECT_GT(runner.transform().Position().z, 32);
    EXPECT_EQ(c.h.Count("teleport"), 1u);
}

// Things that are not the runner fly through the portal untouched, and the
// runner standing by is not moved for them.
TEST(Teleport, IgnoresEverythingNotTaggedPlayer) {
    for (const char* tag : {"Stick", "Gem", "Untagged", "player"}) {
        PortalCourse c;
        PlayerController& runner = c.h.Runner({-3, 0, -2});
        eng::GameObject* thing = c.h.engine.CreateGameObject("Thing");
        thing->tag = tag;
        thing->transform().SetPosition({0, 1, 1});
        auto* body = thing->AddComponent<eng::Rigidbody>();
        body->useGravity = false;
        body->SetVelocity({0, 0, 10});
        thing->AddComponent<eng::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        c.h.Frames(40);
        EXPECT_GT(thing->transform().Position().z, 5) << tag << " passed the portal";
        EXPECT_LT(thing->transform().Position().z, 20) << tag;
        EXPECT_EQ(c.h.Count("teleport"), 0u) << tag;
        EXPECT_EQ(runner.transform().Position().z, -2) << tag;
    }
}

}  // namespace
}  // namespace longbar
