/*
 * Checks what happens to the runner at the finish and in its temporary looks: being led along a
 * path, landing on a finish tile, the rainbow mode and the choice of character materials. The
 * tests build a small course in a FinishHarness, call the static entry points directly, and then
 * run frames to see what the change does over time. State is read back from the runner, its
 * materials and the captured trace. Because the calls are direct, a test can check their immediate
 * effect before a frame has passed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/course/FinishPart.h"
#include "game/runner/CameraController.h"
#include "game/runner/CharacterLook.h"
#include "game/runner/FinishLander.h"
#include "game/runner/PathLock.h"
#include "game/runner/RainbowLook.h"
#include "services/audio/HyperAudioEvent.h"
#include "tests/game/finish/FinishFixture.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// Heading around the Y axis, taken from where the rotation sends the forward vector. Facing +Z
// gives 0 and turning towards +X is positive: a forward of (1, 0, 0) gives atan2(1, 0), which is
// 90 degrees.
float YawDegrees(const eng::Quat& q) {
    const eng::Vec3 f = q * eng::kVec3Forward;
    return glm::degrees(std::atan2(f.x, f.z));
}

class PathLockTest : public ::testing::Test {
  protected:
    // The runner is already moving when this returns, so a test that sees no forward motion
    // afterwards knows that the lock stopped it. One frame passes between building the course and
    // StartMoving.
    PlayerController& Runner() {
        h_.Ground(-5, 100);
        h_.Finish(100);
        PlayerController& runner = h_.Runner();
        h_.Frame();
        runner.StartMoving();
        return runner;
    }
    // Runs frames until `n` more physics steps have passed.
    void Steps(int n) {
        // Aiming half a step short of the nth step keeps rounding in the summed clock from costing
        // or adding a step. With n = 10 the loop ends once 9.5 steps' worth of time is passed,
        // which is at the tenth step as long as a frame runs no more than one.
        const double until = h_.engine.Clock().fixedTime + (n - 0.5) * eng::Time::FixedDeltaTime();
        while (h_.engine.Clock().fixedTime < until) h_.Frame();
    }
    FinishHarness h_;
};

TEST_F(PathLockTest, OneNodePathPlacesTheRunnerAndEndsAtOnce) {
    PlayerController& runner = Runner();
    // The first node is where the runner is placed, so a path of one node leaves nothing to
    // travel. Lock and unlock both happen inside this call, and the checks below run without a
    // frame in between.
    PathLock::LockOnPath(runner, {{2.5f, 0, 7}});
    EXPECT_EQ(runner.transform().Position(), eng::Vec3(2.5f, 0, 7));
    EXPECT_FALSE(runner.LockInput);
    EXPECT_FALSE(runner.IsDead);
    EXPECT_FALSE(runner.rb->isKinematic);
    EXPECT_FLOAT_EQ(runner.DesiredX, 2.5f);
    EXPECT_EQ(h_.Count("path_unlock"), 1u);
}

TEST_F(PathLockTest, MovesAtPathSpeedTurnsAtTheTurnRateAndLocksTheRunner) {
    PlayerController& runner = Runner();
    runner.SpeedMultiplier = 2;
    PathLock::LockOnPath(runner, {{0, 0, 0}, {10, 0, 0}});
    // The first step happens in the call.
    const float step = runner.ForwardSpd * 0.85f * 2 * eng::Time::FixedDeltaTime();
    // The position moves straight at the node by a full step, although the body has barely begun
    // to turn towards it.
    EXPECT_NEAR(runner.transform().Position().x, step, 1e-4f);
    EXPECT_NEAR(YawDegrees(runner.transform().Rotation()), 75 * eng::Time::FixedDeltaTime(), 1e-2f);
    EXPECT_TRUE(runner.LockInput);
    // While the path is followed, IsDead serves as part of the lock and does not mean a death. The
    // unlock clears it again together with LockInput.
    EXPECT_TRUE(runner.IsDead);
    EXPECT_TRUE(runner.rb->isKinematic);
    Steps(10);
    // One step from the call itself plus the ten just run makes eleven. The same count gives the
    // expected yaw, which is still short of the 90 degrees that would face the node.
    EXPECT_NEAR(runner.transform().Position().x, 11 * step, 1e-3f);
    EXPECT_NEAR(runner.transform().Position().z, 0, 1e-4f) << "the forward move ran while locked";
    EXPECT_NEAR(YawDegrees(runner.transform().Rotation()), 11 * 75 * eng::Time::FixedDeltaTime(),
                0.05f);
}

// At the end the runner faces +Z and steers from where it stands, not back
// towards the X it had before the lock.
TEST_F(PathLockTest, EndFacesForwardAndSteersFromWhereItStands) {
    PlayerController& runner = Runner();
    PathLock::LockOnPath(runner, {{0, 0, 2}, {3, 0, 6}});
    ASSERT_TRUE(h_.RunUntil([&] { return !runner.LockInput; }, 300));
    const float endX = runner.transform().Position().x;
    // The path is 5 units long, from (0, 2) to (3, 6) in x and z. It ends on coming within 1 unit
    // of the last node, so x should be near 3 x 4/5 = 2.4, clearly away from the 0 it started at.
    EXPECT_GT(endX, 1.5f);
    const eng::Vec3 position = runner.transform().Position();
    EXPECT_LE(glm::distance(position, eng::Vec3(3, 0, 6)), 1.0f);
    // The absolute value is needed because a quaternion and its negation are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(runner.transform().Rotation(), eng::Quat(1, 0, 0, 0))), 1, 1e-6f);
    EXPECT_FLOAT_EQ(runner.DesiredX, endX);
    EXPECT_FALSE(runner.IsDead);
    h_.Frames(30);
    EXPECT_NEAR(runner.transform().Position().x, endX, 1e-3f);
    EXPECT_GT(runner.transform().Position().z, position.z + 1) << "the run did not go on";
}

// A node within 1 unit when it becomes the target is passed without moving
// towards it: the first movement already heads for the far node.
TEST_F(PathLockTest, NearNodesAreSkipped) {
    PlayerController& runner = Runner();
    // Measured from the start, the second node is 0.9 away and the third about 0.71, so both count
    // as reached. Heading for either of them would have changed x and the yaw.
    PathLock::LockOnPath(runner, {{0, 0, 0}, {0.9f, 0, 0}, {-0.5f, 0, 0.5f}, {0, 0, 10}});
    const eng::Vec3 p = runner.transform().Position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_GT(p.z, 0);
    EXPECT_NEAR(YawDegrees(runner.transform().Rotation()), 0, 1e-4f);
}

class FinishLanderTest : public ::testing::Test {
  protected:
    FinishHarness h_;
};

TEST_F(FinishLanderTest, TileFiveWinsWithMultiplierFiveBlinksDancesAndStays) {
    h_.SoundManager();
    h_.Ground(-5, 10);
    eng::GameObject* stair = h_.Stair({0, 0, 10});
    ASSERT_NE(stair, nullptr) << h_.lastError;
    PlayerController& runner = h_.AnimatedRunner({0, -1, 30});
    runner.Finish_SF = {};
    runner.Finish_SF.SetAsset(h_.Asset<HyperAudioEvent>("audio/finish.json"));
    int notified = 0;
    // Counts stick notifications, because the landing has to drop the stick without sending one.
    runner.OnStickChange.push_back([&](float) { ++notified; });
    h_.Frame();
    runner.StartMoving();
    eng::Transform* tile = stair->transform().Find("Tiles/Tile_5");
    ASSERT_NE(tile, nullptr);
    FinishPart& part = *tile->gameObject().GetComponent<FinishPart>();
    // Read before the landing, since the blink changes this colour and must later return to
    // exactly this value.
    const eng::Color base = part.Mat->GetColor("_Color");
    h_.engine.GetTrace().ClearCaptured();

    EXPECT_EQ(FinishLander::Land(runner, *tile->gameObject().GetComponent<eng::Collider>()), 5);
    EXPECT_TRUE(runner.IsDead);
    EXPECT_EQ(runner.SpeedMultiplier, 0);
    EXPECT_FALSE(runner.PlayerStick);
    EXPECT_EQ(notified, 0) << "the finish drop must keep the camera's framing";
    auto wins = h_.engine.GetTrace().Events("finish_landing");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]["multiplier"], 5);
    EXPECT_EQ(h_.engine.GetTrace().Events("tile_blink").at(0)["index"], 5);
    EXPECT_TRUE(runner.Anim->IsInState("Dance"));
    // The rest of the runner's landing clears the fall the drop started.
    runner.Anim->SetBool("IsFalling", false);

    const float z = runner.transform().Position().z;
    // Long enough for the blink to finish, while the zero speed keeps the runner in place and the
    // dance goes on.
    h_.Frames(60);
    EXPECT_NEAR(runner.transform().Position().z, z, 1e-4f);
    EXPECT_EQ(part.Mat->GetColor("_Color"), base);
    EXPECT_TRUE(runner.Anim->IsInState("Dance"));
    auto sounds = h_.engine.GetTrace().Events("audio_play");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0]["clip"], "finish");
}

TEST_F(FinishLanderTest, FinishColliderWithoutATileStillEndsTheRun) {
    h_.Ground(-5, 10);
    h_.Finish(10);
    PlayerController& runner = h_.Runner();
    eng::GameObject* odd = h_.Ground(10, 14);
    odd->tag = "Finish";
    h_.Frame();
    runner.StartMoving();
    // This collider has the finish tag but no FinishPart, so there is no tile number to use. The
    // multiplier falls back to 1 and the run still ends.
    EXPECT_EQ(FinishLander::Land(runner, *odd->GetComponent<eng::Collider>()), 1);
    EXPECT_TRUE(runner.IsDead);
}

class RainbowLookTest : public ::testing::Test {
  protected:
    PlayerController& Runner() {
        h_.Ground(-5, 400);
        h_.Finish(400);
        PlayerController& runner = h_.Runner();
        normal_ = std::make_shared<eng::Material>();
        rainbow_ = std::make_shared<eng::Material>();
        runner.NormalMat.SetAsset(normal_);
        runner.RainbowMat.SetAsset(rainbow_);
        runner.StickMesh = runner.PlayerStick->AddComponent<eng::MeshRenderer>();
        runner.StickMesh->SetSharedMaterial(normal_);
        runner.RainbowTrail = runner.gameObject().AddComponent<eng::TrailRenderer>();
        runner.RainbowTrail->SetEmitting(false);
        eng::GameObject* camera = h_.engine.CreateGameObject("Camera");
        camera->AddComponent<CameraController>();
        h_.Frame();
        return runner;
    }
    // Kept so that tests can compare the stick's material by pointer and read the texture offset
    // from the very material that Scroll writes to.
    std::shared_ptr<eng::Material> normal_, rainbow_;
    FinishHarness h_;
};

// A second activation neither extends the mode nor moves its end.
TEST_F(RainbowLookTest, SecondActivationAtSixStillEndsAtTen) {
    PlayerController& runner = Runner();
    const double start = eng::Time::Now();
    RainbowLook::GoRainbowMode(runner);
    EXPECT_EQ(runner.StickMesh->SharedMaterial(), rainbow_.get());
    EXPECT_TRUE(runner.RainbowTrail->emitting);
    EXPECT_TRUE(CameraController::Instance->RainbowMode);
    ASSERT_TRUE(h_.RunUntil([&] { return eng::Time::Now() - start >= 6; }, 1000));
    // If this call restarted the timer, the mode would last until second 16 and the check just
    // after 10 would fail.
    RainbowLook::GoRainbowMode(runner);
    ASSERT_TRUE(h_.RunUntil([&] { return eng::Time::Now() - start >= 9.9; }, 1000));
    EXPECT_TRUE(runner.RainbowMode);
    ASSERT_TRUE(h_.RunUntil([&] { return eng::Time::Now() - start >= 10.02; }, 100));
    EXPECT_FALSE(runner.RainbowMode);
    RainbowLook::GoNormalMode(runner);  // what the bound "GoNormalMode" will run
    EXPECT_EQ(runner.StickMesh->SharedMaterial(), normal_.get());
    EXPECT_FALSE(runner.RainbowTrail->emitting);
    EXPECT_FALSE(CameraController::Instance->RainbowMode);
}

TEST_F(RainbowLookTest, ScrollMovesTheMainTextureOneHeightPerSecondAndRestartsOnActivation) {
    PlayerController& runner = Runner();
    RainbowLook::GoRainbowMode(runner);
    // 30 calls of 0.05 s add up to 1.5, which also shows that the offset is not wrapped back to
    // 0.5. No frame runs here, so nothing but these calls advances it.
    for (int i = 0; i < 30; ++i) RainbowLook::Scroll(runner, 0.05f);
    EXPECT_NEAR(rainbow_->MainTextureOffset().y, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(rainbow_->MainTextureOffset().x, 0);
    RainbowLook::GoRainbowMode(runner);
    RainbowLook::Scroll(runner, 0.1f);
    // Without the restart on activation this would read 1.6.
    EXPECT_NEAR(rainbow_->MainTextureOffset().y, 0.1f, 1e-5f);
}

TEST(CharacterLookTest, SwapsTheFirstTwoMaterialsOnlyForBoyAndMotorcyclist) {
    FinishHarness h;
    eng::GameObject* body = h.engine.CreateGameObject("Body");
    auto* renderer = body->AddComponent<eng::SkinnedMeshRenderer>();
    std::vector<eng::AssetRef<eng::Material>> mats(3);
    for (auto& m : mats) m.SetAsset(std::make_shared<eng::Material>());
    struct Case {
        const char* mesh;
        // Index of the stored material expected in each slot. Its length is also the expected slot
        // count, so {1, 0} means swapped with the third material dropped.
        std::vector<size_t> order;
    };
    // "Boy" with a capital keeps the stored order, as the mesh name is matched with regard to
    // case.
    for (const Case& c : {Case{"boy", {1, 0}}, Case{"motorcyclist", {1, 0}},
                          Case{"girl", {0, 1, 2}}, Case{"Boy", {0, 1, 2}}}) {
        CharacterLook::Apply(*renderer, c.mesh, mats);
        EXPECT_EQ(renderer->MeshName(), c.mesh);
        ASSERT_EQ(renderer->Materials().size(), c.order.size()) << c.mesh;
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(renderer->MaterialAt(i), mats[c.order[i]].Get()) << c.mesh << " slot " << i;
        }
    }
    // Too few materials to swap: drawn as stored, not crashed.
    std::vector<eng::AssetRef<eng::Material>> one(mats.begin(), mats.begin() + 1);
    CharacterLook::Apply(*renderer, "boy", one);
    ASSERT_EQ(renderer->Materials().size(), 1u);
}

}  // namespace
}  // namespace longbar
