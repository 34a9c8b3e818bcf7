// Saws and the stick: the cut rule of StickSides, and the runner cutting,
// dropping pieces, throwing splinters and re-centring.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/runner/StickSides.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;

// A blade at `reach` from the centre takes what lies beyond its near edge.
TEST(StickSides, ACutTakesWhatLiesBeyondTheBladeAndNeverMoreThanTheSide) {
    struct Case {
        float reach, sawLength;
        float cut;
    };
    for (const Case c : {Case{1.5f, 1, 1}, Case{0.2f, 1, 2}, Case{0, 0.5f, 2}, Case{3, 1, 0},
                         Case{2.25f, 0.5f, 0}}) {
        for (bool right : {true, false}) {
            StickSides sides;
            sides.SetBoth(2);
            EXPECT_FLOAT_EQ(sides.Cut(right, c.reach, c.sawLength), c.cut)
                << "reach " << c.reach << " saw " << c.sawLength;
            EXPECT_FLOAT_EQ(right ? sides.Right() : sides.Left(), 2 - c.cut);
            EXPECT_FLOAT_EQ(right ? sides.Left() : sides.Right(), 2) << "the other side";
        }
    }
    // A side already gone has nothing more to give.
    StickSides sides;
    sides.SetBoth(2);
    sides.Cut(true, 0, 1);
    EXPECT_FLOAT_EQ(sides.Cut(true, 0, 1), 0);
}

TEST(StickSides, TheTransformShowsHalfTheLengthAndHalfTheDifference) {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::GameObject* stick = engine.CreateGameObject("Stick");
    stick->transform().SetLocalPosition({0, 1.3f, 0.2f});
    stick->transform().SetLocalScale({0.12f, 1, 0.12f});
    StickSides sides;
    sides.SetBoth(2);
    sides.Cut(true, 1.5f, 1);  // right 1, left 2
    sides.ShowOn(stick->transform());
    EXPECT_EQ(stick->transform().LocalScale(), eng::Vec3(0.12f, 1.5f, 0.12f));
    EXPECT_EQ(stick->transform().LocalPosition(), eng::Vec3(-0.5f, 1.3f, 0.2f));
    sides.Shift(0.5f);
    sides.ShowOn(stick->transform());
    EXPECT_EQ(stick->transform().LocalPosition(), eng::Vec3(0, 1.3f, 0.2f));
    EXPECT_EQ(stick->transform().LocalScale().y, 1.5f);
}

// A runner on the ground with a stick of 2 to each side; saws far down the
// course stand where a cut should come from.
struct OnGround : StickFixture {
    PlayerController& runner;
    explicit OnGround(float speed = 0) : runner((h.Ground(-5, 100), Started({0, 0, 0}, speed))) {
        runner.SetStickLength(2);
    }
    // A saw `length` long at `x` starts touching the stick face-on.
    void SawMeets(float x, float length) {
        Saw* saw = AddSaw({x, 0, 80}, length);
        runner.OnCollisionEnter(
            Touch(runner, ColliderOf(saw->gameObject()), {{x, 1.23f, 0}}, -eng::kVec3Forward));
    }
};

TEST(PlayerController, TheNearestSawOnEachSideCutsRightFirstAndASawAtTheRunnersXCutsLeft) {
    struct Case {
        std::vector<float> sawXs;
        std::vector<std::string> sides;
        float right, left;  // lengths after the step
    };
    // Saw length 0.5: a saw at x leaves |x| - 0.25 on its side.
    for (const Case& c : {Case{{1.5f, 1.0f}, {"right"}, 0.75f, 2},
                          Case{{-1.0f, 1.5f}, {"right", "left"}, 1.25f, 0.75f},
                          Case{{0.0f}, {"left"}, 2, 0}, Case{{-1.5f, -1.0f}, {"left"}, 2, 0.75f}}) {
        OnGround f;
        for (float x : c.sawXs) f.SawMeets(x, 0.5f);
        f.Step();
        const auto cuts = f.Events("cut");
        ASSERT_EQ(cuts.size(), c.sides.size()) << c.sawXs[0];
        for (size_t i = 0; i < cuts.size(); ++i) EXPECT_EQ(cuts[i]["side"], c.sides[i]);
        EXPECT_FLOAT_EQ(f.runner.RightLength(), c.right) << c.sawXs[0];
        EXPECT_FLOAT_EQ(f.runner.LeftLength(), c.left) << c.sawXs[0];
        f.Step();
        EXPECT_EQ(f.Events("cut").size(), c.sides.size()) << "a step's saws cut once";
    }
}

TEST(PlayerController, ASawBesideThePathCutsTheSideItRunsInto) {
    OnGround f(5);
    f.AddSaw({1.5f, 0, 3}, 1);
    std::vector<float> told;
    f.runner.OnStickChange.push_back([&](float length) { told.push_back(length); });
    ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("cut").empty(); }, 120));
    EXPECT_FLOAT_EQ(f.runner.RightLength(), 1.0f);
    EXPECT_FLOAT_EQ(f.runner.LeftLength(), 2.0f);
    EXPECT_EQ(told, std::vector<float>{3.0f});
    // Off-centre by half the cut until the re-centring.
    EXPECT_FLOAT_EQ(f.runner.PlayerStick->transform().LocalPosition().x, -0.5f);
    bool cutPulse = false;
    for (const auto& pulse : f.h.vibrator.Pulses()) cutPulse |= pulse.milliseconds == 100;
    EXPECT_TRUE(cutPulse);
}

TEST(PlayerController, ThePieceFallsFromTheStickOneStepBehindBetweenTheOldAndNewEnds) {
    OnGround f(5);
    ASSERT_TRUE(f.part);
    const eng::Vec3 before = f.runner.transform().Position();
    const float stickY = f.runner.PlayerStick->transform().Position().y;
    f.SawMeets(1.5f, 1.0f);
    f.Step();
    const auto pieces = f.Events("piece");
    ASSERT_EQ(pieces.size(), 1u);
    // Remaining 1, cut 1: the piece spans x 1..2 and is 1 long.
    EXPECT_FLOAT_EQ(pieces[0]["length"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(pieces[0]["x"].get<float>(), before.x + 1.5f);
    EXPECT_FLOAT_EQ(pieces[0]["y"].get<float>(), stickY);
    EXPECT_NEAR(pieces[0]["z"].get<float>(), before.z - 5 * testing::kStep, 1e-5);
    EXPECT_FALSE(pieces[0]["splinter"].get<bool>());
    f.Step(int(StickPart::kLifetime / testing::kStep) + 2);
    std::vector<StickPart*> live;
    for (eng::GameObject* root : f.h.engine.GetScene(f.h.scene)->roots) {
        root->GetComponentsInChildren(live);
    }
    EXPECT_TRUE(live.empty()) << "pieces go back to their pool after 2 s";
}

TEST(PlayerController, EndOnContactThrowsSplintersAtMostEveryFortyMillisecondsAndNeverCuts) {
    OnGround f;
    eng::Collider& saw = StickFixture::ColliderOf(f.AddSaw({3, 0, 0}, 1)->gameObject());
    f.runner.OnCollisionEnter(
        StickFixture::Touch(f.runner, saw, {{2, 1.23f, 0}}, -eng::kVec3Right));
    for (int i = 0; i < 20; ++i) {
        f.runner.OnCollisionStay(
            StickFixture::Touch(f.runner, saw, {{2, 1.23f, 0}}, eng::kVec3Forward));
        f.Step();
    }
    const auto pieces = f.Events("piece");
    // 0.4 s of contact: one at the start, then one per 0.04 s at most.
    EXPECT_GE(pieces.size(), 5u);
    EXPECT_LE(pieces.size(), 11u);
    for (size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_GE(pieces[i]["t"].get<double>() - pieces[i - 1]["t"].get<double>(), 0.04 - 1e-6);
        EXPECT_TRUE(pieces[i]["splinter"].get<bool>());
        EXPECT_FLOAT_EQ(pieces[i]["length"].get<float>(), 0.04f);
    }
    EXPECT_TRUE(f.Events("cut").empty());
    EXPECT_FLOAT_EQ(f.runner.RightLength(), 2);
}

// The pieces of a long grind come from copies made when the runner started:
// play itself creates no objects.
TEST(PlayerController, PiecesThrownInPlayAreCopiesMadeAtTheStart) {
    OnGround f;
    eng::Collider& saw = StickFixture::ColliderOf(f.AddSaw({3, 0, 0}, 1)->gameObject());
    const size_t objects = f.h.engine.ObjectCount();
    f.runner.OnCollisionEnter(
        StickFixture::Touch(f.runner, saw, {{2, 1.23f, 0}}, -eng::kVec3Right));
    for (int i = 0; i < 20; ++i) {
        f.runner.OnCollisionStay(
            StickFixture::Touch(f.runner, saw, {{2, 1.23f, 0}}, eng::kVec3Forward));
        f.Step();
    }
    ASSERT_GE(f.Events("piece").size(), 5u);
    EXPECT_EQ(f.h.engine.ObjectCount(), objects);
}

TEST(PlayerController, RainbowModeDestroysASawInsteadOfCutting) {
    OnGround f;
    Saw* saw = f.AddSaw({1.5f, 0, 0}, 1);
    f.runner.GoRainbowMode();
    f.runner.OnCollisionEnter(StickFixture::Touch(f.runner,
                                                  StickFixture::ColliderOf(saw->gameObject()),
                                                  {{1.5f, 1.23f, 0}}, -eng::kVec3Forward));
    f.Step();
    EXPECT_FALSE(saw->gameObject().ActiveSelf());
    EXPECT_TRUE(f.Events("cut").empty());
    EXPECT_FLOAT_EQ(f.runner.RightLength(), 2);
}

TEST(PlayerController, ASecondCutRestartsTheRecentringDelayAndTheEndIsCentredWithTheLengthKept) {
    OnGround f;
    f.SawMeets(1.5f, 1.0f);  // right -> 1
    f.Step();
    const double firstCut = f.Events("cut").back()["t"];
    f.Step(5);                 // 0.1 s, before the 0.2 s delay runs out
    f.SawMeets(-1.75f, 0.5f);  // left -> 1.5
    f.Step();
    const double secondCut = f.Events("cut").back()["t"];
    ASSERT_GT(secondCut, firstCut);
    ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("recentre").empty(); }, 60));
    EXPECT_NEAR(f.Events("recentre")[0]["t"].get<double>(), secondCut + 0.2, 0.021);
    // A cut in the middle of the re-centring stops it; the next starts later.
    f.Step(5);
    const eng::Transform& stick = f.runner.PlayerStick->transform();
    const float moving = stick.LocalPosition().x;
    f.Step();
    ASSERT_NE(stick.LocalPosition().x, moving) << "re-centring under way";
    f.SawMeets(3.0f, 0.2f);  // nothing to cut beyond the end
    f.SawMeets(0.9f, 0.2f);
    f.Step();
    const float stopped = stick.LocalPosition().x;
    f.Step(5);  // within the new delay
    EXPECT_EQ(stick.LocalPosition().x, stopped);
    EXPECT_EQ(f.Events("recentre").size(), 1u);
    const float total = f.runner.RightLength() + f.runner.LeftLength();
    f.Step(40);
    EXPECT_EQ(f.Events("recentre").size(), 2u);
    EXPECT_NEAR(f.runner.RightLength(), f.runner.LeftLength(), 1e-5);
    EXPECT_NEAR(f.runner.RightLength() + f.runner.LeftLength(), total, 1e-5);
    EXPECT_NEAR(stick.LocalPosition().x, 0, 1e-5);
}

// A saw that touches the stick beyond an end, on either side, takes nothing
// and leaves the re-centring under way to finish.
TEST(PlayerController, ASawTouchThatCutsNothingLetsTheRecentringFinish) {
    for (const float idleX : {3.0f, -3.0f}) {
        SCOPED_TRACE(idleX);
        OnGround f;
        f.SawMeets(1.5f, 1.0f);  // right -> 1
        f.Step();
        ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("recentre").empty(); }, 60));
        f.Step(3);
        f.SawMeets(idleX, 0.2f);
        f.Step(40);
        EXPECT_EQ(f.Events("cut").size(), 1u);
        EXPECT_NEAR(f.runner.RightLength(), 1.5f, 1e-5);
        EXPECT_NEAR(f.runner.LeftLength(), 1.5f, 1e-5);
        EXPECT_NEAR(f.runner.PlayerStick->transform().LocalPosition().x, 0, 1e-5);
    }
}

TEST(PlayerController, ALowObstacleOnTheGrowingSideKeepsTheStickOffCentreUntilPassed) {
    OnGround f(5);
    // Below the block check's ray, within reach of the re-centring's.
    eng::GameObject* wall = f.h.Block({1.0f, 0.3f, 1.5f});
    wall->transform().SetLocalScale({0.4f, 0.6f, 3.0f});  // z 0..3
    f.SawMeets(0.75f, 0.5f);                              // right -> 0.5
    f.Step();
    ASSERT_FLOAT_EQ(f.runner.RightLength(), 0.5f);
    ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("recentre").empty(); }, 120));
    EXPECT_GE(f.Events("recentre_blocked").size(), 2u);
    EXPECT_GT(f.runner.transform().Position().z, 3.0f);
    for (const auto& blocked : f.Events("recentre_blocked")) {
        EXPECT_LT(blocked["t"].get<double>(), 3.0 / 5 + 0.05);
    }
}

}  // namespace
}  // namespace longbar
