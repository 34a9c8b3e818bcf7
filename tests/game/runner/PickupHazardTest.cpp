#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Collision.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;

constexpr float kStickY = 1.2333f;  // a held stick's height over ground at 0

TEST(PickupHazardTest, PickupSizesCountOneTwoOrFiveAndGrowBothSidesByTheScale) {
    struct Case {
        float half;
        int count;
    };
    for (const Case c : {Case{0.6f, 1}, Case{1, 2}, Case{2.5f, 5}, Case{1.5f, 1}}) {
        StickFixture f;
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Started({0, 0, 0}, 5);
        std::vector<float> told;
        runner.OnStickChange.push_back([&](float length) { told.push_back(length); });
        Stick* pickup = f.AddPickup(c.half, {0, kStickY, 2});
        ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("pickup").empty(); }, 60)) << c.half;
        f.Step(5);
        EXPECT_EQ(f.Events("pickup").size(), 1u) << "collected once";
        EXPECT_EQ(f.ui->StickCount, c.count) << c.half;
        EXPECT_FALSE(pickup->gameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(runner.StickLength(), 2 + 2 * c.half);
        EXPECT_EQ(told, std::vector<float>{2 + 2 * c.half});
    }
}

TEST(PickupHazardTest, AStickFreeRunnerTakesThePickupAsItsStick) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 5);
    const eng::Vec3 holdAt = runner.StickStartPos;
    runner.DropStick(true);
    ASSERT_FALSE(runner.PlayerStick);
    Stick* pickup = f.AddPickup(1.5f, {0, kStickY, 2});
    ASSERT_TRUE(f.h.RunUntil([&] { return static_cast<bool>(runner.PlayerStick); }, 60));
    eng::GameObject& stick = pickup->gameObject();
    EXPECT_EQ(runner.PlayerStick.Get(), &stick);
    EXPECT_EQ(stick.transform().Parent(), &runner.transform());
    EXPECT_EQ(stick.layer, 0);
    EXPECT_TRUE(stick.ActiveSelf());
    EXPECT_FALSE(stick.GetComponent<eng::Collider>()->isTrigger);
    EXPECT_FLOAT_EQ(runner.RightLength, 1.5f);
    EXPECT_FLOAT_EQ(runner.LeftLength, 1.5f);
    EXPECT_FLOAT_EQ(runner.StickLength(), 3.0f);
    EXPECT_NEAR(stick.transform().LocalPosition().y, holdAt.y, 1e-5);
    EXPECT_EQ(f.ui->StickCount, 1);
}

TEST(PickupHazardTest, ASawMetHeadOnKillsUnlessInRainbowModeAndAnAngledOneOnlyBuzzes) {
    struct Case {
        bool rainbow;
        float yaw;
        bool dies;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 0, false}, Case{false, 30, false}}) {
        StickFixture f;
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Started({0, 0, 0}, 5);
        runner.RightLength = runner.LeftLength = 0.3f;  // clear of the blade's cutting edge
        runner.RainbowMode = c.rainbow;
        Saw* saw = f.AddSaw({0, 0, 3}, 1, c.yaw);
        f.Step(50);
        EXPECT_EQ(runner.IsDead, c.dies) << c.rainbow << " " << c.yaw;
        const auto deaths = f.Events("death");
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u);
        if (c.dies) {
            EXPECT_EQ(deaths[0]["cause"], "saw");
        }
        EXPECT_EQ(saw->gameObject().ActiveSelf(), !c.rainbow);
        bool buzzed = false;
        for (const auto& pulse : f.h.vibrator.Pulses()) buzzed |= pulse.milliseconds == 50;
        EXPECT_TRUE(buzzed);
    }
}

TEST(PickupHazardTest, ADeadZoneVolumeKillsOnce) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 5);
    f.AddVolume("DeadZone", {0, 1, 3}, {4, 2, 1});
    f.AddVolume("DeadZone", {0, 1, 4}, {4, 2, 1});
    f.Step(50);
    ASSERT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.Events("death")[0]["cause"], "deadzone");
    EXPECT_FALSE(runner.PlayerStick);
}

struct InLava : StickFixture {
    PlayerController& runner;
    InLava() : runner((h.Ground(-5, 50), Started({0, 0, 0}, 0))) {
        // Two overlapping volumes around a standing runner.
        AddVolume("Lava", {0, 0.5f, 0}, {3, 1, 3});
        AddVolume("Lava", {0, 0.5f, 0.5f}, {3, 1, 3});
        Step();
    }
};

TEST(PickupHazardTest, OverlappingLavaTicksOncePerDropRateAndKillsWhenTooShort) {
    InLava f;
    EXPECT_EQ(f.runner.CurrentLavaAmount, 2);
    f.Step(60);
    const auto ticks = f.Events("lava_tick");
    // 2 -> 1.5 -> 1 -> 0.5 -> 0, then too short.
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(ticks[i]["t"].get<double>() - ticks[i - 1]["t"].get<double>(),
                      f.runner.DropRate - 1e-6);
        }
        EXPECT_EQ(ticks[i]["melted"], i == 4);
        if (i < 4) {
            EXPECT_NEAR(ticks[i]["length"].get<float>(), 2 - 0.5f * (i + 1), 1e-5);
        }
    }
    EXPECT_EQ(f.Events("piece").size(), 8u) << "one melted piece off each end per tick";
    ASSERT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.Events("death")[0]["cause"], "lava");
}

TEST(PickupHazardTest, WithoutAStickTheFirstLavaTickKillsAndLeavingBothVolumesEndsTheCount) {
    InLava f;
    f.runner.DropStick(true);
    f.Step(5);
    ASSERT_EQ(f.Events("lava_tick").size(), 1u);
    EXPECT_EQ(f.Events("death").size(), 1u);

    InLava g;
    g.runner.ForwardSpd = 5;
    g.Step(60);  // walks out of both
    EXPECT_EQ(g.runner.CurrentLavaAmount, 0);
}

TEST(PickupHazardTest, AGemCountsOnceAndOnlyWhenItsIconArrives) {
    StickFixture f;
    f.h.Ground(-5, 50);
    f.Started({0, 0, 0}, 5);
    const int before = f.ui->GemCount;
    eng::GameObject* gem = f.AddVolume("Gem", {0, 1, 2}, {1, 1, 1});
    ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("gem").empty(); }, 60));
    EXPECT_FALSE(gem->ActiveSelf());
    EXPECT_EQ(f.ui->GemCount, before);
    EXPECT_EQ(f.ui->GemsInFlight(), 1);
    f.Step(int(f.ui->GemMoveTime / testing::kStep) + 2);
    EXPECT_EQ(f.ui->GemCount, before + 1);
    EXPECT_EQ(f.ui->GemsInFlight(), 0);
    EXPECT_EQ(f.Events("gem").size(), 1u);
    EXPECT_EQ(f.Events("gem_arrive").size(), 1u);
}

// A magnet as the prefab builds it: its own kinematic body, a small trigger
// for the runner and a large one for the pickups.
Magnet* AddMagnet(StickFixture& f, const eng::Vec3& position, float duration) {
    eng::GameObject* m = f.h.engine.CreateGameObject("Magnet");
    m->layer = testing::kPickupLayer;
    m->transform().SetPosition(position);
    auto* body = m->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    eng::GameObject* near = f.h.engine.CreateGameObject("PlayerTrigger", &m->transform());
    auto* playerCol = near->AddComponent<eng::SphereCollider>();
    playerCol->isTrigger = true;
    playerCol->center = {0, 1, 0};
    playerCol->radius = 0.8f;
    eng::GameObject* far = f.h.engine.CreateGameObject("StickTrigger", &m->transform());
    auto* stickCol = far->AddComponent<eng::SphereCollider>();
    stickCol->isTrigger = true;
    stickCol->radius = 6;
    eng::GameObject* model = f.h.engine.CreateGameObject("Model", &m->transform());
    auto* magnet = m->AddComponent<Magnet>();
    magnet->Duration = duration;
    magnet->PlayerCol = playerCol;
    magnet->StickCol = stickCol;
    magnet->MagnetModel = model;
    return magnet;
}

TEST(PickupHazardTest, TheMagnetActivatesOnceAndPulledPickupsArriveWithinASecond) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 0);
    Magnet* magnet = AddMagnet(f, {0, 0, 0.2f}, 3);
    f.Step(2);
    ASSERT_TRUE(magnet->IsActivated);
    EXPECT_EQ(magnet->transform().Parent(), &runner.transform());
    EXPECT_FALSE(magnet->MagnetModel->ActiveSelf());
    f.AddPickup(1, {3.5f, kStickY, 2}, "Near");
    f.AddPickup(2.5f, {-4, kStickY, -2}, "Far");
    f.Step(2);
    EXPECT_EQ(f.Events("pickup_fly").size(), 2u);
    EXPECT_EQ(f.ui->StickCount, 0) << "counted on arrival, not when pulled";
    f.Step(int(1.0f / testing::kStep) + 2);
    EXPECT_EQ(f.ui->StickCount, 7);
    EXPECT_EQ(f.Events("magnet").size(), 1u);
    f.Step(int(3.0f / testing::kStep));
    EXPECT_FALSE(magnet->gameObject().ActiveSelf());
    EXPECT_EQ(f.Events("magnet").size(), 1u);
}

TEST(PickupHazardTest, APickupStreakPraisesOnTheNinthWithinASecondOfEachOther) {
    struct Case {
        int pickups;
        int pauseAfter;  // a 1.2 s pause after this pickup; 0: none
        size_t toasts;
    };
    for (const Case c : {Case{9, 0, 1}, Case{8, 0, 0}, Case{9, 4, 0}, Case{18, 0, 2}}) {
        StickFixture f;
        f.ui->ToastLine = {"Great!"};
        for (int i = 1; i <= c.pickups; ++i) {
            f.ui->ManageToast();
            f.Step(i == c.pauseAfter ? 60 : 45);  // 1.2 s or 0.9 s
        }
        EXPECT_EQ(f.Events("toast").size(), c.toasts) << c.pickups << " " << c.pauseAfter;
    }
}

}  // namespace
}  // namespace longbar
