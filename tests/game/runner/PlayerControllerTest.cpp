#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/runner/RagdollManager.h"
#include "game/ui/UIManager.h"
#include "services/pool/ParticlePool.h"
#include "tests/game/runner/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

class PlayerControllerTest : public ::testing::Test {
  protected:
    RunnerHarness h_;
};

TEST_F(PlayerControllerTest, WaitingRunnerSlidesToTheCentreAndIgnoresDrags) {
    h_.Ground(-5, 50);
    h_.Finish(50);
    PlayerController& runner = h_.Runner({2, 0, 0});
    h_.Frame();
    EXPECT_TRUE(runner.isDead());
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerDown({100, 500}); });
    for (int i = 0; i < 60; ++i) {
        h_.Frame([i](eng::InputSystem& in) { in.FeedPointerMove({100.0f + 10 * i, 500}); });
    }
    EXPECT_EQ(runner.DesiredX, 0);
    EXPECT_NEAR(runner.transform().Position().x, 0, 1e-3);
    EXPECT_NEAR(runner.transform().Position().z, 0, 1e-5);
    EXPECT_EQ(h_.Count("runner_start"), 0u);
}

TEST_F(PlayerControllerTest, AFullScreenWidthDragMovesDesiredXBySensivityOnAnyScreen) {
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
        EXPECT_NEAR(runner.DesiredX, runner.Sensivity, 1e-4)
            << screen.width << "x" << screen.height;
    }
}

TEST_F(PlayerControllerTest, TheReleaseFrameKeepsDesiredXButRecordsTheDelta) {
    h_.Ground(-5, 200);
    h_.Finish(200);
    PlayerController& runner = h_.Runner();
    h_.Frame();
    runner.StartMoving();
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerDown({540, 100}); });
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerMove({270, 100}); });
    const float afterDrag = runner.DesiredX;
    EXPECT_NEAR(afterDrag, -0.5f, 1e-4);  // a quarter width left, Sensivity 2
    h_.Frame([](eng::InputSystem& in) {
        in.FeedPointerMove({810, 100});
        in.FeedPointerUp({810, 100});
    });
    EXPECT_EQ(runner.DesiredX, afterDrag);
    EXPECT_NEAR(runner.CurrentDelta.x, 1.0f, 1e-4);
    EXPECT_FALSE(runner.IsDraging);
    // Steering is clamped to the band while on the ground.
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerDown({0, 100}); });
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerMove({1080 * 4, 100}); });
    EXPECT_EQ(runner.DesiredX, runner.MaxLimit);
}

TEST_F(PlayerControllerTest, BlockCheckLooksRightOnAZeroDeltaAndStopsTheStickAtTheWall) {
    h_.Ground(-5, 200);
    h_.Finish(200);
    PlayerController& runner = h_.Runner();
    h_.Frame();
    // The ray runs at stick height from the runner's X; a wall 0.8 to the right.
    const float rayY = 1.0f / 3.0f + 0.5f;
    h_.Block({1.3f, rayY, 0.06f});  // its left face at X = 0.8
    h_.Frames(2);
    ASSERT_EQ(runner.CurrentDelta.x, 0);
    EXPECT_NEAR(runner.DesiredX, 0.8f - runner.StickLength() / 2, 1e-3);

    // With a leftward last drag the same wall is not seen.
    RunnerHarness h;
    h.Ground(-5, 200);
    h.Finish(200);
    PlayerController& other = h.Runner();
    h.Frame();
    h.Block({1.3f, rayY, 0.06f});
    other.CurrentDelta = {-0.1f, 0, 0};
    h.Frames(2);
    EXPECT_EQ(other.DesiredX, 0);
}

TEST_F(PlayerControllerTest, TakeOffUnboundsSteeringAndLandingSnapsAndResetsTheBand) {
    h_.Ground(-5, 10);
    h_.Ground(10, 200, -2);
    h_.Finish(200);
    PlayerController& runner = h_.Runner();
    runner.PlatformBasePoint = 1;
    eng::GameObject* dust = h_.engine.CreateDetached("LandPs");
    auto* landParticle = dust->AddComponent<ParticlePool>();
    landParticle->Particle = dust->AddComponent<eng::ParticleSystem>();
    landParticle->Particle->playOnAwake = false;
    h_.engine.MarkTemplate(*dust);
    runner.LandParticle = landParticle;
    h_.Frame();
    runner.StartMoving();
    ASSERT_TRUE(h_.RunUntil([&] { return !runner.IsOnGround; }, 120));
    EXPECT_TRUE(std::isinf(runner.MinLimit) && runner.MinLimit < 0);
    EXPECT_TRUE(std::isinf(runner.MaxLimit) && runner.MaxLimit > 0);
    EXPECT_EQ(h_.Count("takeoff"), 1u);
    // In the air a drag is not bounded by the ground band.
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerDown({1080 * 3, 100}); });
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerMove({1080, 100}); });
    EXPECT_NEAR(runner.DesiredX, -4, 1e-3);
    // Released: a held pointer would clamp again on every frame.
    h_.Frame([](eng::InputSystem& in) { in.FeedPointerUp({1080, 100}); });

    h_.vibrator.Clear();
    ASSERT_TRUE(h_.RunUntil([&] { return runner.IsOnGround; }, 120));
    EXPECT_NEAR(runner.transform().Position().y, -2.1f, 1e-3);
    EXPECT_EQ(runner.MinLimit, -3);
    EXPECT_EQ(runner.MaxLimit, 5);
    EXPECT_NEAR(runner.DesiredX, -4, 1e-3);  // clamped only by the next drag movement
    EXPECT_EQ(runner.SpeedMultiplier, 1);
    EXPECT_EQ(h_.vibrator.Pulses(), (std::vector<ScriptedVibrator::Pulse>{{80, 0}}));
    EXPECT_EQ(h_.Count("land"), 1u);
    // The landing effect came out of its pool at the runner's feet.
    ASSERT_TRUE(landParticle->pool);
    eng::GameObject* effect = h_.engine.Find("LandPs 0");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Position(), runner.transform().Position());
    EXPECT_EQ(effect->transform().LocalScale(), eng::Vec3(4, 4, 4));
    EXPECT_TRUE(effect->GetComponent<eng::ParticleSystem>()->IsEmitting());
}

TEST_F(PlayerControllerTest, FallingBelowTheNetKillsOnceAndReportsOneFail) {
    h_.Ground(-5, 10);
    h_.Finish(60, 0);
    eng::GameObject* canvas = h_.engine.CreateGameObject("Canvas");
    auto* ui = canvas->AddComponent<UIManager>();
    eng::GameObject* panel = h_.engine.CreateGameObject("DeathPanel", &canvas->transform());
    panel->SetActive(false);
    ui->DeathPanel = panel;
    h_.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    PlayerController& runner = h_.Runner();
    eng::GameObject* body = h_.engine.CreateGameObject("Body", &runner.transform());
    runner.Ragdoll = body->AddComponent<RagdollManager>();
    h_.Frame();
    h_.analytics.Clear();
    runner.StartMoving();

    ASSERT_TRUE(h_.RunUntil([&] { return runner.isDead(); }, 600));
    EXPECT_LT(runner.transform().Position().y, -40);
    EXPECT_GT(runner.transform().Position().y, -42);
    EXPECT_FALSE(runner.PlayerStick);  // dropped before dying
    EXPECT_EQ(runner.SpeedMultiplier, 0);
    EXPECT_TRUE(runner.Ragdoll->IsActive());
    EXPECT_TRUE(panel->ActiveSelf());
    runner.Die();
    runner.Die("saw");
    h_.Frames(30);
    EXPECT_EQ(h_.Count("death"), 1u);
    EXPECT_EQ(h_.engine.GetTrace().Events("death")[0]["cause"], "fall");
    EXPECT_EQ(
        h_.analytics.Events(),
        (std::vector<ScriptedProgressionAnalytics::Event>{{ProgressionStatus::Fail, "Lvl_3"}}));
}

TEST_F(PlayerControllerTest, DyingWithTheStickTellsListenersZeroOnce) {
    h_.Ground(-5, 50);
    h_.Finish(50);
    PlayerController& runner = h_.Runner();
    std::vector<float> told;
    runner.OnStickChange.push_back([&](float length) { told.push_back(length); });
    h_.Frame();
    runner.StartMoving();
    runner.Die();
    runner.DropStick(true);
    EXPECT_EQ(told, std::vector<float>{0});
}

TEST_F(PlayerControllerTest, TeleportKeepsHeightAndSteersToTheNewX) {
    h_.Ground(-5, 50);
    h_.Finish(50);
    PlayerController& runner = h_.Runner({0, 0, 0});
    h_.Frame();
    runner.Teleport({3, 9, 20});
    EXPECT_EQ(runner.transform().Position(), eng::Vec3(3, 0, 20));
    EXPECT_EQ(runner.DesiredX, 3);
}

TEST_F(PlayerControllerTest, HapticPulsesObeyTheSwitchAndTheThrottle) {
    Haptics::VibrateThrottled(20, 0);
    Haptics::VibrateThrottled(20, 1);  // same instant: dropped
    h_.Frames(3);                      // 0.05 s later: still dropped
    Haptics::VibrateThrottled(20, 1);
    h_.Frames(4);  // 0.117 s after the first
    Haptics::VibrateThrottled(20, 5);
    Haptics::Vibrate(80);
    Setting::IsVibrating = false;
    Haptics::Vibrate(80);
    h_.Frames(10);
    Haptics::VibrateThrottled(20, 1);
    EXPECT_EQ(h_.vibrator.Pulses(),
              (std::vector<ScriptedVibrator::Pulse>{{20, 1}, {20, 5}, {80, 0}}));
}

}  // namespace
}  // namespace longbar
