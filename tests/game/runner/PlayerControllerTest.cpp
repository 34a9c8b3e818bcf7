// The runner on the ground: waiting and starting, the drag, the wall check,
// take-off and landing, the fall below the net, and the state it reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/runner/RagdollManager.h"
#include "game/ui/UIManager.h"
#include "services/pool/ParticlePool.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

TEST(PlayerController, WaitingRunnerSlidesToTheCentreAndIgnoresDrags) {
    RunnerHarness h;
    h.Ground(-5, 50);
    h.Finish(50);
    PlayerController& runner = h.Runner({2, 0, 0});
    h.Frame();
    EXPECT_EQ(runner.State(), RunnerState::Waiting);
    EXPECT_FALSE(runner.InPlay());
    h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({100, 500}); });
    for (int i = 0; i < 60; ++i) {
        h.Frame([i](eng::InputSystem& in) { in.FeedPointerMove({100.0f + 10 * i, 500}); });
    }
    EXPECT_EQ(runner.DesiredX(), 0);
    EXPECT_NEAR(runner.transform().Position().x, 0, 1e-3);
    EXPECT_NEAR(runner.transform().Position().z, 0, 1e-5);
    EXPECT_EQ(h.Count("runner_start"), 0u);
    // Nothing hurts a runner that has not started.
    runner.Die("saw");
    runner.DropStick(true);
    EXPECT_EQ(h.Count("death"), 0u);
    EXPECT_TRUE(runner.PlayerStick);
    EXPECT_EQ(h.States(), std::vector<std::string>{"Waiting"});
}

TEST(PlayerController, AFullScreenWidthDragMovesDesiredXBySensivityOnAnyScreen) {
    struct ScreenCase {
        int width, height;
    };
    for (const ScreenCase screen :
         {ScreenCase{1080, 1920}, ScreenCase{1080, 1080}, ScreenCase{540, 2400}}) {
        RunnerHarness h;
        h.Ground(-5, 200);
        h.Finish(200);
        PlayerController& runner = h.Runner();
        h.Frame([&](eng::InputSystem& in) { in.FeedScreenSize(screen.width, screen.height); });
        runner.StartMoving();
        const auto w = static_cast<float>(screen.width);
        h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({0, 100}); });
        // Diagonal on purpose: the vertical part must not count.
        h.Frame([&](eng::InputSystem& in) { in.FeedPointerMove({w / 2, 700}); });
        h.Frame([&](eng::InputSystem& in) { in.FeedPointerMove({w, 900}); });
        EXPECT_NEAR(runner.DesiredX(), runner.Sensivity, 1e-4)
            << screen.width << "x" << screen.height;
    }
}

TEST(PlayerController, TheReleaseFrameKeepsDesiredXAndTheNextTouchStartsAfresh) {
    RunnerHarness h;
    h.Ground(-5, 200);
    h.Finish(200);
    PlayerController& runner = h.Runner();
    h.Frame();
    runner.StartMoving();
    h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({540, 100}); });
    h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({270, 100}); });
    const float afterDrag = runner.DesiredX();
    EXPECT_NEAR(afterDrag, -0.5f, 1e-4);  // a quarter width left, Sensivity 2
    h.Frame([](eng::InputSystem& in) {
        in.FeedPointerMove({810, 100});
        in.FeedPointerUp({810, 100});
    });
    EXPECT_EQ(runner.DesiredX(), afterDrag);
    // A new touch far from where the last one ended does not jump.
    h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({0, 100}); });
    EXPECT_EQ(runner.DesiredX(), afterDrag);
    // Steering is clamped to the band while on the ground.
    h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({1080 * 4, 100}); });
    EXPECT_EQ(runner.DesiredX(), runner.SideLimit);
    h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({-1080 * 4, 100}); });
    EXPECT_EQ(runner.DesiredX(), -runner.SideLimit);
}

// The wall check runs at stick height from the runner's X, towards the side
// of the last drag movement (the release frame's included), and to the right
// before any drag; a wall it sees stops the stick's end at the wall.
TEST(PlayerController, TheWallCheckLooksTheWayOfTheLastDragMovement) {
    struct Case {
        // "": none; "left": a small drag left, released moving left;
        // "left,right": the same drag released moving right.
        const char* drag;
        bool seesTheWall;
    };
    for (const Case c : {Case{"", true}, Case{"left", false}, Case{"left,right", true}}) {
        SCOPED_TRACE(c.drag);
        RunnerHarness h;
        h.Ground(-5, 200);
        h.Finish(200);
        PlayerController& runner = h.Runner();
        runner.ForwardSpd = 0;
        h.Frame();
        runner.StartMoving();
        const std::string drag = c.drag;
        if (!drag.empty()) {
            h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({540, 100}); });
            h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({513, 100}); });  // -0.05
            h.Frame([&](eng::InputSystem& in) {
                const float x = drag == "left" ? 486 : 540;
                in.FeedPointerMove({x, 100});
                in.FeedPointerUp({x, 100});
            });
        }
        const float before = runner.DesiredX();
        const float rayY = 1.0f / 3.0f + 0.5f;
        eng::GameObject* wall = h.Block({1.3f, rayY, 0});  // its left face at X = 0.8
        wall->transform().SetLocalScale({1, 1, 4});
        h.Frames(3);
        if (c.seesTheWall) {
            EXPECT_NEAR(runner.DesiredX(), 0.8f - runner.StickLength() / 2, 1e-3);
        } else {
            EXPECT_EQ(runner.DesiredX(), before);
        }
    }
}

TEST(PlayerController, TakeOffUnboundsSteeringAndLandingSnapsAndResetsTheBand) {
    RunnerHarness h;
    h.Ground(-5, 10);
    // Wide enough for a runner steered well beyond the band.
    h.Ground(10, 200, -2)->transform().SetLocalScale({30, 1, 190});
    h.Finish(200);
    PlayerController& runner = h.Runner();
    runner.PlatformBasePoint = 1;
    eng::GameObject* dust = h.engine.CreateDetached("LandPs");
    auto* landParticle = dust->AddComponent<ParticlePool>();
    landParticle->Particle = dust->AddComponent<eng::ParticleSystem>();
    landParticle->Particle->playOnAwake = false;
    h.engine.MarkTemplate(*dust);
    runner.LandParticle = landParticle;
    h.Frame();
    runner.StartMoving();
    ASSERT_TRUE(h.RunUntil([&] { return !runner.IsOnGround(); }, 120));
    EXPECT_EQ(runner.State(), RunnerState::Airborne);
    EXPECT_EQ(h.Count("takeoff"), 1u);
    // In the air a drag is bound by no band: three units beyond the ground's.
    h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({1080 * 4, 100}); });
    h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({0, 100}); });
    EXPECT_NEAR(runner.DesiredX(), -8, 1e-3);
    // Released: a held pointer would clamp again on every frame.
    h.Frame([](eng::InputSystem& in) { in.FeedPointerUp({0, 100}); });

    h.vibrator.Clear();
    ASSERT_TRUE(h.RunUntil([&] { return runner.IsOnGround(); }, 120));
    EXPECT_EQ(runner.State(), RunnerState::Running);
    EXPECT_NEAR(runner.transform().Position().y, -2.1f, 1e-3);
    EXPECT_NEAR(runner.DesiredX(), -8, 1e-3);  // clamped only by the next held pointer
    EXPECT_EQ(runner.SpeedMultiplier(), 1);
    EXPECT_EQ(h.vibrator.Pulses(), (std::vector<ScriptedVibrator::Pulse>{{80, 0}}));
    EXPECT_EQ(h.Count("land"), 1u);
    // The landing effect came out of its pool, filled when the runner
    // started, at the runner's feet.
    ASSERT_TRUE(landParticle->pool);
    eng::GameObject* effect = h.engine.Find("Pool-LandPs/LandPs 0");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Position(), runner.transform().Position());
    EXPECT_EQ(effect->transform().LocalScale(), eng::Vec3(4, 4, 4));
    EXPECT_TRUE(effect->GetComponent<eng::ParticleSystem>()->IsEmitting());
    // The band is SideLimit either side of the platform's centre line.
    h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({540, 100}); });
    EXPECT_EQ(runner.DesiredX(), -3);
    h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({1080 * 9, 100}); });
    EXPECT_EQ(runner.DesiredX(), 5);
    EXPECT_EQ(h.States(), (std::vector<std::string>{"Waiting", "Running", "Airborne", "Running"}));
}

TEST(PlayerController, FallingBelowTheNetKillsOnceAndReportsOneFail) {
    RunnerHarness h;
    h.Ground(-5, 10);
    h.Finish(60, 0);
    eng::GameObject* canvas = h.engine.CreateGameObject("Canvas");
    auto* ui = canvas->AddComponent<UIManager>();
    eng::GameObject* panel = h.engine.CreateGameObject("DeathPanel", &canvas->transform());
    panel->SetActive(false);
    ui->DeathPanel = panel;
    h.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    PlayerController& runner = h.Runner();
    eng::GameObject* body = h.engine.CreateGameObject("Body", &runner.transform());
    runner.Ragdoll = body->AddComponent<RagdollManager>();
    h.Frame();
    h.analytics.Clear();
    runner.StartMoving();

    ASSERT_TRUE(h.RunUntil([&] { return runner.isDead(); }, 600));
    EXPECT_EQ(runner.State(), RunnerState::Dead);
    EXPECT_LT(runner.transform().Position().y, -40);
    EXPECT_GT(runner.transform().Position().y, -42);
    EXPECT_FALSE(runner.PlayerStick);  // dropped before dying
    EXPECT_EQ(runner.SpeedMultiplier(), 0);
    EXPECT_TRUE(runner.Ragdoll->IsActive());
    EXPECT_TRUE(panel->ActiveSelf());
    runner.Die();
    runner.Die("saw");
    h.Frames(30);
    EXPECT_EQ(h.Count("death"), 1u);
    EXPECT_EQ(h.engine.GetTrace().Events("death")[0]["cause"], "fall");
    EXPECT_EQ(
        h.analytics.Events(),
        (std::vector<ScriptedProgressionAnalytics::Event>{{ProgressionStatus::Fail, "Lvl_3"}}));
}

TEST(PlayerController, DyingWithTheStickTellsListenersZeroOnce) {
    RunnerHarness h;
    h.Ground(-5, 50);
    h.Finish(50);
    PlayerController& runner = h.Runner();
    std::vector<float> told;
    runner.OnStickChange.push_back([&](float length) { told.push_back(length); });
    h.Frame();
    runner.StartMoving();
    runner.Die();
    runner.DropStick(true);
    EXPECT_EQ(told, std::vector<float>{0});
}

// The body the stick falls with is made at the start and left off: until the
// drop the stick is still part of the runner's own body, and once dropped it
// falls on its own.
TEST(PlayerController, TheStickIsPartOfTheRunnersBodyUntilItDropsAndThenFalls) {
    RunnerHarness h;
    h.Ground(-5, 50);
    h.Finish(50);
    PlayerController& runner = h.Runner();
    eng::GameObject& stick = *runner.PlayerStick;
    const auto* capsule = stick.GetComponent<eng::CapsuleCollider>();
    const auto& shape = runner.gameObject().GetComponent<eng::Rigidbody>()->CompoundColliders();
    h.Frame();
    runner.StartMoving();
    for (int i = 0; i < 5; ++i) h.Frame();
    EXPECT_NE(std::find(shape.begin(), shape.end(), capsule), shape.end());
    const float height = stick.transform().Position().y;
    runner.DropStick(true);
    for (int i = 0; i < 20; ++i) h.Frame();
    const auto* body = stick.GetComponent<eng::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->Enabled());
    EXPECT_EQ(body->CompoundColliders(),
              std::vector<eng::Collider*>{stick.GetComponent<eng::Collider>()});
    EXPECT_EQ(std::find(shape.begin(), shape.end(), capsule), shape.end());
    EXPECT_LT(stick.transform().Position().y, height - 0.1f);
}

TEST(PlayerController, TeleportKeepsHeightAndSteersToTheNewX) {
    RunnerHarness h;
    h.Ground(-5, 50);
    h.Finish(50);
    PlayerController& runner = h.Runner({0, 0, 0});
    h.Frame();
    runner.Teleport({3, 9, 20});
    EXPECT_EQ(runner.transform().Position(), eng::Vec3(3, 0, 20));
    EXPECT_EQ(runner.DesiredX(), 3);
}

}  // namespace
}  // namespace longbar
