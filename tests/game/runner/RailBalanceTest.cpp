#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;

// An airborne runner with the stick, over nothing: the rule tests hand it
// one step's rail records as the contact callbacks would.
struct Hanging : StickFixture {
    PlayerController& runner = Started({0, 5, 0}, 0);
    void Records(std::initializer_list<float> xs) {
        int i = 0;
        for (float x : xs) {
            runner.FrameRailCollisions.emplace_back(eng::Vec3(x, 6, 0), eng::kVec3Up,
                                                    "Rail" + std::to_string(i++));
        }
    }
};

TEST(RailBalanceTest, OneRailDropsOnTheThirdSingleContactStepUnlessABalancedStepComesFirst) {
    struct Case {
        const char* steps;  // R: one record, -: none, B: balanced pair
        int dropStep;       // 1-based; 0: no drop
    };
    for (const Case c : {Case{"RRR", 3}, Case{"R-R--R", 6}, Case{"RRBRR", 0}, Case{"RRBRRR", 6}}) {
        Hanging f;
        ASSERT_FALSE(f.runner.IsOnGround);
        int dropped = 0;
        for (int i = 0; c.steps[i]; ++i) {
            if (c.steps[i] == 'R') f.Records({1.5f});
            if (c.steps[i] == 'B') f.Records({1.5f, -1.5f});
            f.Step();
            if (!f.runner.PlayerStick && !dropped) dropped = i + 1;
        }
        EXPECT_EQ(dropped, c.dropStep) << c.steps;
        EXPECT_EQ(f.Logged("One rail drop"), c.dropStep ? 1u : 0u) << c.steps;
    }
}

TEST(RailBalanceTest, OneSidedPairsDropOnTheSecondStepInARowAndTheRunnersXCountsRight) {
    struct Case {
        std::vector<float> xs;
        bool balanced;
    };
    for (const Case& c : {Case{{-1, -2}, false}, Case{{0, 1}, false}, Case{{0, -1}, true},
                          Case{{2, 0.5f, -3}, true}}) {
        Hanging f;
        for (int i = 0; i < 2; ++i) {
            f.runner.FrameRailCollisions.clear();
            for (float x : c.xs) {
                f.runner.FrameRailCollisions.emplace_back(eng::Vec3(x, 6, 0), eng::kVec3Up,
                                                          "Rail" + std::to_string(x));
            }
            f.Step();
            // One unbalanced step alone never drops.
            if (i == 0) {
                EXPECT_TRUE(f.runner.PlayerStick) << c.xs[0];
            }
        }
        EXPECT_EQ(static_cast<bool>(f.runner.PlayerStick), c.balanced) << c.xs[0] << "," << c.xs[1];
        EXPECT_EQ(f.Logged("unbalanced drop"), c.balanced ? 0u : 1u);
        if (c.balanced) {
            // The nearest contact on each side bounds the steering.
            EXPECT_FLOAT_EQ(f.runner.SpeedMultiplier, PlayerController::kBalancedSpeed);
            const float right = c.xs.size() == 3 ? 0.5f : c.xs[0];
            const float left = c.xs.size() == 3 ? -3.0f : c.xs[1];
            EXPECT_FLOAT_EQ(f.runner.MaxLimit, right - 0.5f);
            EXPECT_FLOAT_EQ(f.runner.MinLimit, left + 0.5f);
        } else {
            EXPECT_EQ(f.runner.MinLimit, -f.runner.SideLimit);
            EXPECT_EQ(f.runner.MaxLimit, f.runner.SideLimit);
        }
    }
}

// Contact points as the physics reports them, fed to the runner's callback.
eng::Collision Touch(eng::Collider& thisCollider, eng::Collider& other,
                     std::initializer_list<eng::Vec3> points) {
    eng::Collision c;
    c.gameObject = &other.gameObject();
    c.collider = &other;
    for (const eng::Vec3& p : points)
        c.contacts.push_back({p, eng::kVec3Up, &thisCollider, &other, 0});
    return c;
}

TEST(RailBalanceTest, GatheringKeepsTheFirstPointPerRailSkipsSawsAndWaitsForTheAir) {
    StickFixture f;
    f.h.Ground(-5, 5);
    PlayerController& runner = f.Started({0, 0, 0}, 0);
    eng::Collider& stick = *runner.PlayerStick->GetComponent<eng::Collider>();
    eng::Collider& rail = *f.AddRail("RailA", 1, -5, 5)->GetComponent<eng::Collider>();
    eng::Collider& saw = *f.AddSaw({-1, 0, 0}, 1)->gameObject().GetComponent<eng::Collider>();

    runner.OnCollisionEnter(Touch(stick, rail, {{1, 1, 0}}));
    EXPECT_TRUE(runner.FrameRailCollisions.empty()) << "on the ground";

    runner.IsOnGround = false;
    runner.OnCollisionEnter(Touch(stick, rail, {{1, 1, 0.1f}, {1, 1, -0.1f}}));
    runner.OnCollisionStay(Touch(stick, rail, {{1, 1, 0.3f}}));
    runner.OnCollisionStay(Touch(stick, saw, {{-1, 1, 0}}));
    ASSERT_EQ(runner.FrameRailCollisions.size(), 1u);
    EXPECT_EQ(runner.FrameRailCollisions[0].Name, "RailA");
    EXPECT_EQ(runner.FrameRailCollisions[0].point, eng::Vec3(1, 1, 0.1f));
    // The rail's own forward axis, not the contact normal.
    EXPECT_NEAR(runner.FrameRailCollisions[0].normal.y, 1, 1e-5);
}

TEST(RailBalanceTest, BalancedRideIsFastAndBoundedAndLosingTheRailsSlowsItUntilLanding) {
    StickFixture f;
    f.h.Ground(-5, 0);
    f.h.Ground(8, 30, -2);
    f.AddRail("Left", -0.8f, -1, 6);
    f.AddRail("Right", 0.8f, -1, 6);
    PlayerController& runner = f.Started({0, 0, -0.5f}, 5);
    ASSERT_TRUE(f.h.RunUntil([&] { return !runner.IsOnGround; }, 60));
    // The stick, lifted with the body at take-off, settles on the rails
    // within a few steps.
    int steps = 0;
    while (runner.SpeedMultiplier != 2.2f && steps < 30) {
        f.Step();
        ++steps;
    }
    ASSERT_TRUE(runner.PlayerStick);
    ASSERT_FLOAT_EQ(runner.SpeedMultiplier, 2.2f);
    const float z = runner.transform().Position().z;
    f.Step();
    // The rails hold it level; the support nudges the direction a little.
    EXPECT_NEAR(runner.transform().Position().z - z, 2.2f * 5 * testing::kStep, 0.015f);
    // Contacts lie on the rails' inner edges (x = +-0.7).
    EXPECT_NEAR(runner.MinLimit, -0.7f + 0.5f, 0.05f);
    EXPECT_NEAR(runner.MaxLimit, 0.7f - 0.5f, 0.05f);
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({0, 100}); });
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({2000, 100}); });
    EXPECT_FLOAT_EQ(runner.DesiredX, runner.MaxLimit);
    const auto rails = f.Events("rails");
    ASSERT_FALSE(rails.empty());
    EXPECT_EQ(rails.back()["names"], nlohmann::json({"Left", "Right"}));

    ASSERT_TRUE(f.h.RunUntil([&] { return runner.transform().Position().z > 6.5f; }, 120));
    // Whether it still holds the stick or let go on the last rail, it keeps
    // 1.8 until the landing.
    EXPECT_FLOAT_EQ(runner.SpeedMultiplier, 1.8f);
    ASSERT_TRUE(f.h.RunUntil(
        [&] {
            EXPECT_TRUE(runner.IsOnGround || runner.SpeedMultiplier == 1.8f);
            return runner.IsOnGround;
        },
        240));
    EXPECT_FLOAT_EQ(runner.SpeedMultiplier, 1);
}

TEST(RailBalanceTest, LeavingADeadEndRailDropsTheStick) {
    StickFixture f;
    f.h.Ground(-5, 0);
    f.AddRail("Left", -0.8f, -1, 12);
    f.AddRail("RightEnd", 0.8f, -1, 3, true);
    PlayerController& runner = f.Started({0, 0, -0.5f}, 5);
    ASSERT_TRUE(f.h.RunUntil([&] { return !runner.PlayerStick; }, 120));
    EXPECT_GT(runner.transform().Position().z, 2.5f);
    EXPECT_LT(runner.transform().Position().z, 4.0f);
    EXPECT_EQ(f.Events("dead_end").size(), 1u);
    EXPECT_EQ(f.Logged("One rail drop"), 0u);
    EXPECT_FALSE(runner.IsDead) << "it falls; the dead zone below decides";
}

TEST(RailBalanceTest, AfterTheDropEveryStickStepIsANoOp) {
    Hanging f;
    eng::GameObject* stick = f.runner.PlayerStick;
    f.runner.DropStick(true);
    const eng::Vec3 scale = stick->transform().LocalScale();
    f.runner.AddStick(1);
    f.runner.HitSaw({1, 0, 0}, 0.5f);
    f.Records({1, -1});
    f.Step(3);
    EXPECT_EQ(stick->transform().LocalScale(), scale);
    EXPECT_TRUE(f.Events("cut").empty());
    EXPECT_TRUE(f.Events("rails").empty() || f.Events("rails").back()["count"] == 0);
}

}  // namespace
}  // namespace longbar
