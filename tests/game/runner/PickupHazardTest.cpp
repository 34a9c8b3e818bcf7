// What the runner meets on the course: pickups, saws head-on, dead zones,
// lava and gems.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/MaterialAnim.h"
#include "services/audio/HyperAudioEvent.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;

// Puts pickups, saws, volumes and gems in a runner's way and checks what the contact does. Each
// test builds a fresh StickFixture, lays ground, starts the runner at a given speed, adds the
// objects and then steps the engine or runs it until an event appears. Results are read from the
// trace events, the UI counters and the state of the objects touched. The lava tests hold the
// runner still inside the volumes, and one of them then walks it out.
constexpr float kStickY = 1.2333f;  // a held stick's height over ground at 0

TEST(PlayerController, PickupSizesCountOneTwoOrFiveAndGrowBothSidesByTheScale) {
    struct Case {
        float half;
        int count;
    };
    // The argument is half the pickup's length. Halves of 1 and 2.5 count as their full lengths, 2
    // and 5, but 1.5 counts as 1 although it is 3 long.
    for (const Case c : {Case{0.6f, 1}, Case{1, 2}, Case{2.5f, 5}, Case{1.5f, 1}}) {
        StickFixture f;
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Started({0, 0, 0}, 5);
        std::vector<float> told;
        runner.OnStickChange.push_back([&](float length) { told.push_back(length); });
        Stick* pickup = f.AddPickup(c.half, {0, kStickY, 2});
        ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("pickup").empty(); }, 60)) << c.half;
        // The runner keeps moving for a few more steps, which gives a second collection the chance
        // to show up.
        f.Step(5);
        EXPECT_EQ(f.Events("pickup").size(), 1u) << "collected once";
        EXPECT_EQ(f.ui->StickCount, c.count) << c.half;
        EXPECT_FALSE(pickup->gameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(runner.StickLength(), 2 + 2 * c.half);
        // Listeners hear of a pickup once, with the new total and not the gain: a half of 0.6 on
        // the starting 2 reports 3.2.
        EXPECT_EQ(told, std::vector<float>{2 + 2 * c.half});
    }
}

TEST(PlayerController, AStickFreeRunnerTakesThePickupAsItsStick) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 5);
    // Must be read before the drop, which empties PlayerStick. The adopted pickup has to end up in
    // this same local position.
    const eng::Vec3 holdAt = runner.PlayerStick->transform().LocalPosition();
    runner.DropStick(true);
    ASSERT_FALSE(runner.PlayerStick);
    Stick* pickup = f.AddPickup(1.5f, {0, kStickY, 2});
    ASSERT_TRUE(f.h.RunUntil([&] { return static_cast<bool>(runner.PlayerStick); }, 60));
    // Here the pickup object itself becomes the stick, so it stays active, changes parent and
    // layer, and its collider turns from trigger to solid. A runner that still holds a stick only
    // absorbs the length and the pickup is switched off.
    eng::GameObject& stick = pickup->gameObject();
    EXPECT_EQ(runner.PlayerStick.Get(), &stick);
    EXPECT_EQ(stick.transform().Parent(), &runner.transform());
    EXPECT_EQ(stick.Layer(), 0);
    EXPECT_TRUE(stick.ActiveSelf());
    EXPECT_FALSE(stick.GetComponent<eng::Collider>()->IsTrigger());
    EXPECT_FLOAT_EQ(runner.RightLength(), 1.5f);
    EXPECT_FLOAT_EQ(runner.LeftLength(), 1.5f);
    // Twice the half of 1.5: the dropped stick's 2 units are not carried over.
    EXPECT_FLOAT_EQ(runner.StickLength(), 3.0f);
    EXPECT_NEAR(glm::distance(stick.transform().LocalPosition(), holdAt), 0, 1e-5);
    EXPECT_EQ(f.ui->StickCount, 1);
}

// The looks follow the stick in hand: rainbow mode, on before the drop or
// turned on after the pickup, colours the adopted stick; the dropped one
// keeps the look it fell with; the glow overlay moves to the new stick.
TEST(PlayerController, AnAdoptedPickupIsTheStickTheLooksDress) {
    for (const bool rainbowFirst : {false, true}) {
        SCOPED_TRACE(rainbowFirst ? "rainbow before the drop" : "rainbow after the pickup");
        StickFixture f;
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Started({0, 0, 0}, 5);
        const auto normal = std::make_shared<eng::Material>();
        const auto rainbow = std::make_shared<eng::Material>();
        runner.NormalMat.SetAsset(normal);
        runner.RainbowMat.SetAsset(rainbow);
        eng::MeshRenderer* held = runner.PlayerStick->AddComponent<eng::MeshRenderer>();
        held->SetSharedMaterial(normal);
        runner.StickMesh = held;
        eng::GameObject* glow =
            f.h.engine.CreateGameObject("Glow", &runner.PlayerStick->transform());
        runner.StickAnim = glow->AddComponent<MaterialAnim>();

        if (rainbowFirst) runner.GoRainbowMode();
        runner.DropStick(true);
        // Read after the drop, this is the look the fallen stick must still have once the modes
        // change below.
        const eng::Material* fellWith = held->SharedMaterial();
        Stick* pickup = f.AddPickup(1.5f, {0, kStickY, 2});
        auto* adopted = pickup->gameObject().AddComponent<eng::MeshRenderer>();
        // A third material, different from both modes, shows whether adoption alone repaints the
        // pickup. It does so only when rainbow mode is already on.
        const auto pickupLook = std::make_shared<eng::Material>();
        adopted->SetSharedMaterial(pickupLook);
        ASSERT_TRUE(f.h.RunUntil([&] { return static_cast<bool>(runner.PlayerStick); }, 60));
        EXPECT_EQ(runner.StickMesh.Get(), adopted);
        EXPECT_EQ(adopted->SharedMaterial(), rainbowFirst ? rainbow.get() : pickupLook.get());
        EXPECT_EQ(glow->transform().Parent(), &pickup->transform());
        EXPECT_TRUE(glow->ActiveSelf());

        if (!rainbowFirst) runner.GoRainbowMode();
        EXPECT_EQ(adopted->SharedMaterial(), rainbow.get());
        EXPECT_EQ(held->SharedMaterial(), fellWith);
        runner.GoNormalMode();
        // Leaving rainbow mode applies NormalMat; the look the pickup came with is not restored.
        EXPECT_EQ(adopted->SharedMaterial(), normal.get());
        EXPECT_EQ(held->SharedMaterial(), fellWith);
    }
}

TEST(PlayerController, ASawMetHeadOnKillsUnlessInRainbowModeAndAnAngledOneOnlyBuzzes) {
    struct Case {
        bool rainbow;
        float yaw;
        bool dies;
    };
    // Only a saw met square on without rainbow mode kills. Turned by 30 degrees, the same saw
    // leaves the runner running.
    for (const Case c : {Case{false, 0, true}, Case{true, 0, false}, Case{false, 30, false}}) {
        StickFixture f;
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Started({0, 0, 0}, 5);
        runner.SetStickLength(0.3f);  // clear of the blade's cutting edge
        if (c.rainbow) runner.GoRainbowMode();
        Saw* saw = f.AddSaw({0, 0, 3}, 1, c.yaw);
        f.Step(50);
        EXPECT_EQ(runner.State(), c.dies ? RunnerState::Dead : RunnerState::Running)
            << c.rainbow << " " << c.yaw;
        const auto deaths = f.Events("death");
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u);
        if (c.dies) {
            EXPECT_EQ(deaths[0]["cause"], "saw");
        }
        // Rainbow mode removes the saw from play; in the other two cases it stays, even after
        // killing.
        EXPECT_EQ(saw->gameObject().ActiveSelf(), !c.rainbow);
        // The 50 ms pulse is expected in all three cases. Other pulses may be in the list too, so
        // it is searched and not compared whole.
        bool buzzed = false;
        for (const auto& pulse : f.h.vibrator.Pulses()) buzzed |= pulse.milliseconds == 50;
        EXPECT_TRUE(buzzed);
    }
}

TEST(PlayerController, ADeadZoneVolumeKillsOnce) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 5);
    f.AddVolume("DeadZone", {0, 1, 3}, {4, 2, 1});
    // Lies directly behind the first volume, so that a runner carried on into it would expose a
    // second death event.
    f.AddVolume("DeadZone", {0, 1, 4}, {4, 2, 1});
    f.Step(50);
    ASSERT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.Events("death")[0]["cause"], "deadzone");
    EXPECT_FALSE(runner.PlayerStick);
}

struct InLava : StickFixture {
    PlayerController& runner;
    // The comma expression lays the ground before the runner is started on it, all within the
    // reference's initialiser. The base fixture, and with it the harness, is already built by
    // then.
    InLava() : runner((h.Ground(-5, 50), Started({0, 0, 0}, 0))) {
        // Two overlapping volumes around a standing runner.
        AddVolume("Lava", {0, 0.5f, 0}, {3, 1, 3});
        AddVolume("Lava", {0, 0.5f, 0.5f}, {3, 1, 3});
        Step();
    }
};

TEST(PlayerController, OverlappingLavaTicksOncePerDropRateAndKillsWhenTooShort) {
    InLava f;
    f.Step(60);
    const auto ticks = f.Events("lava_tick");
    // 2 -> 1.5 -> 1 -> 0.5 -> 0, then too short.
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (i > 0) {
            // Two volumes that each kept their own timer would put ticks closer together than
            // DropRate.
            EXPECT_GE(ticks[i]["t"].get<double>() - ticks[i - 1]["t"].get<double>(),
                      f.runner.DropRate - 1e-6);
        }
        // Only the fifth tick, which finds nothing left to cut, reports melted; it is also the one
        // that kills.
        EXPECT_EQ(ticks[i]["melted"], i == 4);
        if (i < 4) {
            EXPECT_NEAR(ticks[i]["length"].get<float>(), 2 - 0.5f * (i + 1), 1e-5);
        }
    }
    // Four ticks shorten the stick and each sheds two pieces; the fifth sheds none.
    EXPECT_EQ(f.Events("piece").size(), 8u) << "one melted piece off each end per tick";
    ASSERT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.Events("death")[0]["cause"], "lava");
}

TEST(PlayerController, WithoutAStickTheFirstLavaTickKills) {
    InLava f;
    f.runner.DropStick(true);
    f.Step(5);
    // A stick of length 2 lasts through four ticks, but with none in hand a single tick is fatal.
    ASSERT_EQ(f.Events("lava_tick").size(), 1u);
    EXPECT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.runner.State(), RunnerState::Dead);
}

// The lava sound plays from the first volume entered until the last one is
// left: with a second, overlapping volume reaching further, it stops later.
TEST(PlayerController, TheLavaSoundLastsUntilTheLastOverlappingVolumeIsLeft) {
    double stoppedAt[2] = {0, 0};
    for (int volumes : {1, 2}) {
        StickFixture f;
        f.h.SoundManager();
        f.h.Ground(-5, 50);
        PlayerController& runner = f.Runner({0, 0, 0}, 0);
        runner.Lava_SF.SetAsset(f.h.Asset<HyperAudioEvent>("audio/lava.json"));
        runner.DropRate = 100;  // one melt, so the stick outlasts the walk
        f.Step();
        runner.StartMoving();
        f.Step();
        // The volumes appear around a runner standing still, and the ten steps below let it enter
        // them before it walks. Both runs therefore leave from the same spot, and their stop times
        // can be compared.
        f.AddVolume("Lava", {0, 0.5f, 0}, {3, 1, 3});
        if (volumes == 2) f.AddVolume("Lava", {0, 0.5f, 0.5f}, {3, 1, 3});
        f.Step(10);
        runner.ForwardSpd = 5;
        ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("audio_stop").empty(); }, 60)) << volumes;
        f.Step(30);
        // The volumes end at Z = 1.5 and Z = 2, so past 3 the runner has left both and no further
        // stop can be pending.
        ASSERT_GT(runner.transform().Position().z, 3);
        EXPECT_EQ(f.Events("audio_play").size(), 1u) << volumes << " volumes";
        const auto stops = f.Events("audio_stop");
        ASSERT_EQ(stops.size(), 1u) << volumes << " volumes";
        EXPECT_EQ(stops[0]["clip"], "lava");
        stoppedAt[volumes - 1] = stops[0]["t"].get<double>();
    }
    // The second volume reaches 0.5 further: 0.1 s at this speed.
    EXPECT_NEAR(stoppedAt[1] - stoppedAt[0], 0.1, 0.021);
}

TEST(PlayerController, AGemCountsOnceAndOnlyWhenItsIconArrives) {
    StickFixture f;
    f.h.Ground(-5, 50);
    f.Started({0, 0, 0}, 5);
    // The total is compared with this starting value, so the test does not depend on the counter
    // beginning at zero.
    const int before = f.ui->GemCount;
    eng::GameObject* gem = f.AddVolume("Gem", {0, 1, 2}, {1, 1, 1});
    ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events("gem").empty(); }, 60));
    EXPECT_FALSE(gem->ActiveSelf());
    // Touching the gem hides it and sends an icon on its way; the total waits for the arrival.
    EXPECT_EQ(f.ui->GemCount, before);
    EXPECT_EQ(f.ui->GemsInFlight(), 1);
    // The cast drops the fraction, so a ratio just under 25 would give 24. The two extra steps
    // cover that and let the arrival be handled.
    f.Step(int(f.ui->GemIcon->MoveTime / testing::kStep) + 2);
    EXPECT_EQ(f.ui->GemCount, before + 1);
    EXPECT_EQ(f.ui->GemsInFlight(), 0);
    EXPECT_EQ(f.Events("gem").size(), 1u);
    EXPECT_EQ(f.Events("gem_arrive").size(), 1u);
}

}  // namespace
}  // namespace longbar
