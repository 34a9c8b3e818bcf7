// The rails under the stick: the rules of RailRide step by step, and the
// runner riding, dropping and letting go over real rails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/runner/RailRide.h"
#include "services/audio/HyperAudioEvent.h"
#include "services/audio/HyperAudioManager.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;
using Drop = RailRide::Drop;

constexpr float kStep = testing::kStep;

// A runner at the origin, moving along +Z at speed 1, with rail records at
// these X positions for the step (one record per rail).
RailRide::Verdict WeighStep(RailRide& ride, std::initializer_list<float> railXs, float speed = 1) {
    int i = 0;
    for (float x : railXs) ride.Record({x, 6, 0}, eng::kVec3Up, "Rail" + std::to_string(i++));
    RailRide::Situation now;
    now.step = kStep;
    now.speed = speed;
    now.sideLimit = 4;
    now.bodyForward = {0, 0, 1};
    const RailRide::Verdict verdict = ride.Weigh(now);
    ride.EndStep();
    return verdict;
}

// The stick resting on ground counts as one rail (a stick caught on the edge
// of a hole), but ground never balances a ride.
TEST(RailRide, OneRailDropsOnTheThirdSingleContactStepUnlessABalancedStepComesFirst) {
    struct Case {
        const char* steps;   // R: one rail, G: ground only, -: none, B: one rail either side
        int dropStep;        // 1-based; 0: no drop
        const char* states;  // the verdicts' states, one letter per step weighed
    };
    StickFixture f;
    PlayerController& runner = f.Runner({0, 5, 0}, 0);
    eng::Collider& ground = StickFixture::ColliderOf(*f.h.Ground(-5, 5));
    const eng::Collision onGround = StickFixture::Touch(runner, ground, {{1.5f, 0, 0}});
    for (const Case c :
         {Case{"RRR", 3, "RRR"}, Case{"R-R--R", 6, "R-R--R"}, Case{"RRBRR", 0, "RRBRR"},
          Case{"RRBRRR", 6, "RRBRRR"}, Case{"GGG", 3, "GGG"}, Case{"G-RG", 4, "G-RG"},
          Case{"GGBGG", 0, "GGBGG"}, Case{"+", 0, "R"}, Case{"*", 0, "B"}}) {
        // +: one rail and ground, *: a rail either side and ground.
        RailRide ride;
        int dropped = 0;
        std::string states;
        for (int i = 0; c.steps[i] && !dropped; ++i) {
            const char step = c.steps[i];
            if (step == 'G' || step == '+' || step == '*') {
                ride.Gather(onGround, 1 << testing::kGroundLayer, *runner.PlayerStick);
            }
            const RailRide::Verdict v = step == 'R' || step == '+' ? WeighStep(ride, {1.5f})
                                        : step == 'B' || step == '*'
                                            ? WeighStep(ride, {1.5f, -1.5f})
                                            : WeighStep(ride, {});
            const std::string state = v.state;
            states += state == "one_rail"   ? 'R'
                      : state == "ground"   ? 'G'
                      : state == "balanced" ? 'B'
                      : state == "air"      ? '-'
                                            : '?';
            if (v.drop != Drop::None) {
                EXPECT_EQ(v.drop, Drop::OneRail) << c.steps;
                dropped = i + 1;
            }
            if (state == "ground") {
                EXPECT_EQ(v.count, 0u) << "ground is no rail";
            }
        }
        EXPECT_EQ(dropped, c.dropStep) << c.steps;
        EXPECT_EQ(states, c.states) << c.steps;
    }
}

TEST(RailRide, OneSidedPairsDropOnTheSecondStepInARowAndTheRunnersXCountsRight) {
    struct Case {
        std::vector<float> xs;
        bool balanced;
        float left, right;  // the nearest rail on each side when balanced
    };
    for (const Case& c : {Case{{-1, -2}, false, 0, 0}, Case{{0, 1}, false, 0, 0},
                          Case{{0, -1}, true, -1, 0}, Case{{2, 0.5f, -3}, true, -3, 0.5f}}) {
        SCOPED_TRACE(::testing::PrintToString(c.xs));
        RailRide ride;
        RailRide::Verdict first, second;
        for (RailRide::Verdict* v : {&first, &second}) {
            for (size_t i = 0; i < c.xs.size(); ++i) {
                ride.Record({c.xs[i], 6, 0}, eng::kVec3Up, "Rail" + std::to_string(i));
            }
            RailRide::Situation now;
            now.step = kStep;
            now.speed = 1;
            now.sideLimit = 4;
            now.bodyForward = {0, 0, 1};
            *v = ride.Weigh(now);
            ride.EndStep();
        }
        // One unbalanced step alone never drops.
        EXPECT_EQ(first.drop, Drop::None);
        EXPECT_EQ(second.drop, c.balanced ? Drop::None : Drop::Unbalanced);
        EXPECT_EQ(second.balanced, c.balanced);
        ASSERT_TRUE(second.limits.has_value() || !c.balanced);
        if (c.balanced) {
            EXPECT_EQ(second.speed, RailRide::kBalancedSpeed);
            // The nearest contact on each side bounds the steering.
            EXPECT_FLOAT_EQ(second.limits->min, c.left + RailRide::kRailInset);
            EXPECT_FLOAT_EQ(second.limits->max, c.right - RailRide::kRailInset);
        } else {
            // Letting go puts back the ground band and the body's heading.
            ASSERT_TRUE(second.limits.has_value());
            EXPECT_EQ(second.limits->min, -4);
            EXPECT_EQ(second.limits->max, 4);
            EXPECT_EQ(second.heading, eng::Vec3(0, 0, 1));
            EXPECT_FALSE(first.limits.has_value()) << "one unbalanced step keeps the limits";
        }
    }
}

TEST(RailRide, WithFewerThanTwoRailsSteeringIsFreeAndARideSpeedEasesTo1Point8) {
    struct Case {
        std::initializer_list<float> rails;
        float speed;
        std::optional<float> eased;
    };
    for (const Case& c :
         {Case{{}, 2.2f, 1.8f}, Case{{1.5f}, 2.2f, 1.8f}, Case{{}, 1, {}}, Case{{1.5f}, 0, {}}}) {
        RailRide ride;
        const RailRide::Verdict v = WeighStep(ride, c.rails, c.speed);
        EXPECT_EQ(v.speed, c.eased) << c.rails.size() << " rails at speed " << c.speed;
        ASSERT_TRUE(v.limits.has_value());
        EXPECT_TRUE(std::isinf(v.limits->min) && v.limits->min < 0);
        EXPECT_TRUE(std::isinf(v.limits->max) && v.limits->max > 0);
    }
}

// On one rail the runner heads along it: across the rail's axis and across X,
// so a sloping rail takes the runner down its slope.
TEST(RailRide, OneRailHeadsAlongTheRail) {
    for (const eng::Vec3 axis :
         {eng::kVec3Up, glm::normalize(eng::Vec3(0, 1, 0.3f)), eng::kVec3Forward}) {
        RailRide ride;
        ride.Record({1.5f, 1, 0}, axis, "Rail");
        RailRide::Situation now;
        now.step = kStep;
        const RailRide::Verdict v = ride.Weigh(now);
        ASSERT_TRUE(v.heading.has_value());
        const eng::Vec3 heading = *v.heading;
        EXPECT_NEAR(glm::length(heading), 1, 1e-5f);
        EXPECT_NEAR(heading.x, 0, 1e-6f);
        EXPECT_GT(heading.z, 0);
        if (axis != eng::kVec3Forward) {
            EXPECT_NEAR(glm::dot(heading, axis), 0, 1e-5f);
        }
    }
}

TEST(RailRide, GatheringKeepsTheFirstPointPerRailAndSkipsTheGround) {
    StickFixture f;
    PlayerController& runner = f.Runner({0, 0, 0}, 0);
    const eng::GameObject& stick = *runner.PlayerStick;
    eng::Collider& rail = StickFixture::ColliderOf(*f.AddRail("RailA", 1, -5, 5));
    eng::Collider& ground = StickFixture::ColliderOf(*f.h.Ground(-5, 5));
    constexpr int kGround = 1 << testing::kGroundLayer;
    RailRide ride;
    EXPECT_EQ(ride.Gather(StickFixture::Touch(runner, rail, {{1, 1, 0.1f}, {1, 1, -0.1f}}), kGround,
                          stick),
              1);
    EXPECT_EQ(ride.Gather(StickFixture::Touch(runner, rail, {{1, 1, 0.3f}}), 0, stick), 0);
    EXPECT_EQ(ride.Gather(StickFixture::Touch(runner, ground, {{0, 0, 0}}), kGround, stick), 0);
    EXPECT_TRUE(ride.OnGround());
    ASSERT_EQ(ride.Contacts().size(), 1u);
    EXPECT_EQ(ride.Contacts()[0].Name, "RailA");
    EXPECT_EQ(ride.Contacts()[0].point, eng::Vec3(1, 1, 0.1f));
    // The rail's own forward axis, not the contact normal.
    EXPECT_NEAR(ride.Contacts()[0].normal.y, 1, 1e-5);
    ride.Reset();
    EXPECT_TRUE(ride.Contacts().empty());
    EXPECT_FALSE(ride.OnGround());
}

// The runner hears of rails only in the air, and neither a saw touching the
// stick nor a rail touching the body is a rail: the step after the callbacks
// weighs one rail, and the contact buzzes once.
TEST(PlayerController, GathersOnlyTheSticksRailsAndOnlyInTheAir) {
    StickFixture f;
    f.h.Ground(-5, 5);
    PlayerController& grounded = f.Started({0, 0, 0}, 0);
    eng::Collider& rail = StickFixture::ColliderOf(*f.AddRail("RailA", 1, 40, 45));
    f.h.vibrator.Clear();
    grounded.OnCollisionEnter(StickFixture::Touch(grounded, rail, {{1, 1, 0}}));
    EXPECT_TRUE(f.h.vibrator.Pulses().empty()) << "on the ground";

    StickFixture g;
    PlayerController& runner = g.Hanging();
    eng::Collider& railA = StickFixture::ColliderOf(*g.AddRail("RailA", 1, 40, 45));
    eng::Collider& saw = StickFixture::ColliderOf(g.AddSaw({-1, 0, 50}, 1)->gameObject());
    ASSERT_EQ(runner.State(), RunnerState::Airborne);
    g.h.vibrator.Clear();
    runner.OnCollisionEnter(StickFixture::Touch(runner, railA, {{1, 6, 0.1f}, {1, 6, -0.1f}}));
    runner.OnCollisionStay(StickFixture::Touch(runner, railA, {{1, 6, 0.3f}}));
    runner.OnCollisionStay(StickFixture::Touch(runner, saw, {{-1, 6, 0}}, eng::kVec3Forward));
    // The body brushing another rail (a runner well off the rails' centre
    // line) is not the stick resting on it.
    eng::Collider& railB = StickFixture::ColliderOf(*g.AddRail("RailB", -1, 40, 45));
    eng::Collision brushed = StickFixture::Touch(runner, railB, {{-0.4f, 6, 0}});
    for (eng::ContactPoint& point : brushed.contacts) {
        point.thisCollider = runner.gameObject().GetComponent<eng::CapsuleCollider>();
    }
    runner.OnCollisionStay(brushed);
    g.Step();
    const auto rails = g.Events("rails");
    ASSERT_FALSE(rails.empty());
    EXPECT_EQ(rails.back()["names"], nlohmann::json({"RailA"}));
    EXPECT_EQ(rails.back()["state"], "one_rail");
    EXPECT_EQ(g.h.vibrator.Pulses(), (std::vector<ScriptedVibrator::Pulse>{{20, 1}}));
    EXPECT_EQ(runner.State(), RunnerState::OnRails);
}

// The runner acts on the verdicts: it lets go, logs the rule and traces it.
TEST(PlayerController, LetsGoOnOneRailOrAOneSidedPairAndSaysWhy) {
    struct Case {
        std::vector<float> xs;  // the same rails every step
        int dropStep;
        const char* rule;
        const char* log;
    };
    for (const Case& c : {Case{{1.5f}, 3, "one_rail", "One rail drop"},
                          Case{{1.5f, 2.5f}, 2, "unbalanced", "unbalanced drop"}}) {
        StickFixture f;
        PlayerController& runner = f.Hanging();
        std::vector<eng::Collider*> rails;
        for (float x : c.xs) {
            eng::GameObject* rail = f.AddRail("Rail" + std::to_string(x), x, 40, 45);
            rails.push_back(&StickFixture::ColliderOf(*rail));
        }
        int dropped = 0;
        for (int i = 1; i <= 4 && !dropped; ++i) {
            for (size_t k = 0; k < rails.size(); ++k) {
                runner.OnCollisionStay(StickFixture::Touch(runner, *rails[k], {{c.xs[k], 6, 0}}));
            }
            f.Step();
            if (!runner.PlayerStick) dropped = i;
        }
        EXPECT_EQ(dropped, c.dropStep) << c.rule;
        EXPECT_EQ(f.Logged(c.log), 1u) << c.rule;
        const auto drops = f.Events("drop");
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0]["rule"], c.rule);
        EXPECT_EQ(f.Events("stick_drop").size(), 1u);
        EXPECT_EQ(runner.State(), RunnerState::Airborne);
    }
}

TEST(PlayerController, BalancedRideIsFastAndBoundedAndLosingTheRailsSlowsItUntilLanding) {
    StickFixture f;
    f.h.Ground(-5, 0);
    f.h.Ground(8, 30, -2);
    f.AddRail("Left", -0.8f, -1, 6);
    f.AddRail("Right", 0.8f, -1, 6);
    PlayerController& runner = f.Started({0, 0, -0.5f}, 5);
    ASSERT_TRUE(f.h.RunUntil([&] { return !runner.IsOnGround(); }, 60));
    // The stick, lifted with the body at take-off, settles on the rails
    // within a few steps.
    int steps = 0;
    while (runner.SpeedMultiplier() != RailRide::kBalancedSpeed && steps < 30) {
        f.Step();
        ++steps;
    }
    ASSERT_TRUE(runner.PlayerStick);
    ASSERT_EQ(runner.State(), RunnerState::OnRails);
    const float z = runner.transform().Position().z;
    f.Step();
    // The rails hold it level; the support nudges the direction a little.
    EXPECT_NEAR(runner.transform().Position().z - z, 2.2f * 5 * testing::kStep, 0.015f);
    // Contacts lie on the rails' inner edges (x = +-0.7).
    const nlohmann::json ride = f.Events("rails").back();
    EXPECT_EQ(ride["names"], nlohmann::json({"Left", "Right"}));
    EXPECT_NEAR(ride["min"].get<float>(), -0.7f + 0.5f, 0.05f);
    EXPECT_NEAR(ride["max"].get<float>(), 0.7f - 0.5f, 0.05f);
    // Steering stops at those bounds, either way.
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({1000, 100}); });
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({3000, 100}); });
    EXPECT_FLOAT_EQ(runner.DesiredX(), f.Events("rails").back()["max"].get<float>());
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({0, 100}); });
    EXPECT_FLOAT_EQ(runner.DesiredX(), f.Events("rails").back()["min"].get<float>());
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerUp({0, 100}); });

    ASSERT_TRUE(f.h.RunUntil([&] { return runner.transform().Position().z > 6.5f; }, 120));
    // Whether it still holds the stick or let go on the last rail, it keeps
    // 1.8 until the landing.
    EXPECT_FLOAT_EQ(runner.SpeedMultiplier(), RailRide::kOneRailSpeed);
    ASSERT_TRUE(f.h.RunUntil(
        [&] {
            EXPECT_TRUE(runner.IsOnGround() || runner.SpeedMultiplier() == RailRide::kOneRailSpeed);
            return runner.IsOnGround();
        },
        240));
    EXPECT_FLOAT_EQ(runner.SpeedMultiplier(), 1);
    const std::vector<std::string> states = f.h.States();
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 4),
              (std::vector<std::string>{"Waiting", "Running", "Airborne", "OnRails"}));
    EXPECT_EQ(states.back(), "Running");
}

TEST(PlayerController, LeavingADeadEndRailDropsTheStick) {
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
    // It falls; the dead zone below decides.
    EXPECT_EQ(runner.State(), RunnerState::Airborne);
}

TEST(PlayerController, AfterTheDropEveryStickStepIsANoOp) {
    StickFixture f;
    PlayerController& runner = f.Hanging();
    eng::GameObject* stick = runner.PlayerStick;
    eng::Collider& saw = StickFixture::ColliderOf(f.AddSaw({1, 0, 50}, 0.5f)->gameObject());
    eng::Collider& left = StickFixture::ColliderOf(*f.AddRail("Left", -1, 40, 45));
    eng::Collider& right = StickFixture::ColliderOf(*f.AddRail("Right", 1, 40, 45));
    runner.DropStick(true);
    const eng::Vec3 scale = stick->transform().LocalScale();
    runner.AddStick(1);
    runner.SetStickLength(3);
    for (int i = 0; i < 3; ++i) {
        runner.OnCollisionEnter(StickFixture::Touch(runner, saw, {{1, 6, 0}}, -eng::kVec3Forward));
        runner.OnCollisionStay(StickFixture::Touch(runner, left, {{-1, 6, 0}}));
        runner.OnCollisionStay(StickFixture::Touch(runner, right, {{1, 6, 0}}));
        f.Step();
    }
    EXPECT_EQ(stick->transform().LocalScale(), scale);
    EXPECT_TRUE(f.Events("cut").empty());
    EXPECT_TRUE(f.Events("rails").empty() || f.Events("rails").back()["count"] == 0);
    EXPECT_FLOAT_EQ(runner.StickLength(), 0);
}

// ---- rides over rails that slope, with the runner off the centre line ---------

constexpr float kRailHalfWidth = 0.1f;  // AddRail's rails are 0.2 across
constexpr float kStickRadius = 0.06f;   // the held stick's capsule at scale 0.12
constexpr float kRunSpeed = 8;          // the shipped runner's

// A rail along +Z from z0, `length` long, its start at the fixture's rail
// height, rising `degrees` (falling when negative).
eng::GameObject* SlopedRail(StickFixture& f, const std::string& name, float x, float z0,
                            float length, float degrees, bool deadEnd = false) {
    eng::GameObject* rail = f.AddRail(name, x, z0, z0 + length, deadEnd);
    const float a = glm::radians(degrees);
    rail->transform().SetPosition(
        {x, testing::kRailY + std::sin(a) * length / 2, z0 + std::cos(a) * length / 2});
    rail->transform().SetLocalEulerAngles({-90 - degrees, 0, 0});
    return rail;
}

// A runner at the shipped speed, `offset` off the centre line, holding a
// stick of half length `half`, about to run off the ground that ends at z 0.
PlayerController& Launch(StickFixture& f, float offset, float half) {
    f.h.Ground(-5, 0);
    PlayerController& runner = f.Runner({offset, 0, -0.5f}, kRunSpeed);
    f.Step();
    runner.Teleport({offset, 0, -0.5f});
    runner.SetStickLength(half);
    runner.StartMoving();
    return runner;
}

struct RideStep {
    std::string state;  // the step's rails verdict
    float speed = 0;
    float z = 0;
};

// Physics steps until the runner is `untilZ` along or has let go of the stick
// (and a few steps more); the rails verdict of every step in the air.
std::vector<RideStep> Ride(StickFixture& f, PlayerController& runner, float untilZ) {
    std::vector<RideStep> steps;
    int afterDrop = 0;
    for (int i = 0; i < 400 && runner.transform().Position().z < untilZ && afterDrop < 5; ++i) {
        const size_t seen = f.Events("rails").size();
        f.Step();
        const auto rails = f.Events("rails");
        if (rails.size() > seen) {
            steps.push_back(
                {rails.back()["state"], runner.SpeedMultiplier(), runner.transform().Position().z});
        }
        if (!runner.PlayerStick) ++afterDrop;
    }
    return steps;
}

std::string StatesOf(const std::vector<RideStep>& steps) {
    std::string out;
    for (const RideStep& s : steps) out += s.state + " ";
    return out;
}

// Over level and sloped rails the ride is balanced on every step exactly
// while both ends of the stick rest on the rails, wherever the runner is
// between them; with an end short of its rail the runner lets go. Rows: the
// gaps of the second level (rails 0.7 either side; sticks 3.2 and 5.2, the
// body brushing a rail from 0.2 off the centre line) and a wide pair that a
// 4.0 stick only just spans.
TEST(PlayerController, RidesBalancedExactlyWhereBothStickEndsRestOnTheRails) {
    struct Pair {
        float gap;   // each rail's centre off the centre line
        float half;  // the stick's half length
        std::vector<float> offsets;
    };
    constexpr float kLength = 14;
    for (const Pair& pair :
         {Pair{0.7f, 1.6f, {0, 0.25f, -0.25f, 0.45f}}, Pair{0.7f, 2.6f, {0.25f, -0.45f}},
          Pair{1.5f, 2.0f, {0.3f, -0.5f, 0.5f, -0.65f, 0.8f}}}) {
        for (const float degrees : {-12.0f, -8.0f, -4.0f, 0.0f, 4.0f, 8.0f, 12.0f}) {
            for (const float offset : pair.offsets) {
                // How far the end further from the runner reaches over its
                // rail: it rests once its round tip is past the inner edge.
                const float reach = pair.half - std::abs(offset) - (pair.gap - kRailHalfWidth);
                const bool rests = reach > kStickRadius;
                SCOPED_TRACE(::testing::Message()
                             << "rails at +-" << pair.gap << ", stick " << 2 * pair.half << ", "
                             << degrees << " degrees, " << offset << " off");
                StickFixture f;
                SlopedRail(f, "Left", -pair.gap, 0, kLength, degrees);
                SlopedRail(f, "Right", pair.gap, 0, kLength, degrees);
                PlayerController& runner = Launch(f, offset, pair.half);
                const float end = kLength * std::cos(glm::radians(degrees));
                const std::vector<RideStep> steps = Ride(f, runner, end - 1);
                const auto first = std::find_if(steps.begin(), steps.end(),
                                                [](const RideStep& s) { return s.state != "air"; });
                if (first == steps.end()) {
                    ADD_FAILURE() << "the stick never met a rail";
                    continue;
                }
                if (rests) {
                    const bool balanced = std::all_of(first, steps.end(), [](const RideStep& s) {
                        return s.state == "balanced" && s.speed == RailRide::kBalancedSpeed;
                    });
                    EXPECT_TRUE(balanced) << StatesOf(steps);
                    EXPECT_GT(steps.back().z, end - 1.5f) << "the ride ended early";
                    EXPECT_TRUE(runner.PlayerStick);
                } else {
                    EXPECT_EQ(StatesOf(steps).find("balanced"), std::string::npos)
                        << StatesOf(steps);
                    EXPECT_EQ(f.Logged("One rail drop"), 1u) << StatesOf(steps);
                    EXPECT_FALSE(runner.PlayerStick);
                }
            }
        }
    }
}

// A long ride on level rails keeps both rails on every step: full speed all
// the way, and the riding sound starts once and is never broken off.
TEST(PlayerController, ALongLevelRideKeepsBothRailsOnEveryStep) {
    StickFixture f;
    f.h.SoundManager();
    constexpr float kLength = 40;  // over two seconds at the balanced speed
    SlopedRail(f, "Left", -0.7f, 0, kLength, 0);
    SlopedRail(f, "Right", 0.7f, 0, kLength, 0);
    PlayerController& runner = Launch(f, 0, 1.6f);
    runner.RailRiding_SF.SetAsset(f.h.Asset<HyperAudioEvent>("audio/rail_riding.json"));
    const std::vector<RideStep> steps = Ride(f, runner, kLength - 1);
    const auto first = std::find_if(steps.begin(), steps.end(),
                                    [](const RideStep& s) { return s.state != "air"; });
    ASSERT_NE(first, steps.end());
    EXPECT_GT(steps.end() - first, 100);
    for (auto s = first; s != steps.end(); ++s) {
        ASSERT_EQ(s->state, "balanced") << "at z " << s->z;
        ASSERT_FLOAT_EQ(s->speed, RailRide::kBalancedSpeed) << "at z " << s->z;
    }
    EXPECT_EQ(f.Events("audio_play").size(), 1u);
    EXPECT_TRUE(f.Events("audio_stop").empty());
}

// Whichever way a ride ends, its sound ends with it: landing on ground, a
// one-sided pair, the end of a dead-end rail, a death on the rails.
TEST(PlayerController, TheRidingSoundStopsWhenTheRideEnds) {
    struct Case {
        const char* ending;
        const char* event;  // the trace event that ends the ride
    };
    for (const Case c : {Case{"land", "land"}, Case{"unbalanced", "drop"},
                         Case{"dead end", "dead_end"}, Case{"death", "death"}}) {
        SCOPED_TRACE(c.ending);
        StickFixture f;
        f.h.SoundManager();
        const std::string ending = c.ending;
        // Rails over z 0..6; the right one ends at z 3 where it is a dead end
        // or where a third rail on the left takes over.
        SlopedRail(f, "Left", -0.7f, 0, 6, 0);
        const bool shortRight = ending == "unbalanced" || ending == "dead end";
        SlopedRail(f, "Right", 0.7f, 0, shortRight ? 3 : 6, 0, ending == "dead end");
        if (ending == "unbalanced") SlopedRail(f, "FarLeft", -1.6f, 3, 3, 0);
        if (ending == "land") f.h.Ground(6, 30, -0.5f);
        if (ending == "death") f.AddVolume("DeadZone", {0, 1, 4.5f}, {4, 2, 0.5f});
        PlayerController& runner = Launch(f, 0, 2);
        runner.RailRiding_SF.SetAsset(f.h.Asset<HyperAudioEvent>("audio/rail_riding.json"));
        ASSERT_TRUE(f.h.RunUntil([&] { return !f.Events(c.event).empty(); }, 120));
        if (ending == "unbalanced") {
            EXPECT_EQ(f.Events("drop")[0]["rule"], "unbalanced");
        }
        f.Step(2);
        ASSERT_EQ(f.Events("audio_play").size(), 1u) << "the balanced ride's sound";
        EXPECT_EQ(f.Events("audio_stop").size(), 1u);
        const HyperAudioManager* audio = HyperAudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        EXPECT_FALSE(audio->musicSource->IsPlaying());
    }
}

// A stick caught on ground while the runner hangs in a hole below it counts
// as one rail: on the third such step the runner lets go, falls and dies, so
// the run ends instead of hanging there for ever.
TEST(PlayerController, AStickCaughtOnGroundOverAHoleLetsGoAndTheRunEnds) {
    StickFixture f;
    // A hole 3.2 wide across the middle for z 0..12, then ground again.
    for (const float x : {-3.3f, 3.3f}) {
        eng::GameObject* side = f.h.Ground(0, 12);
        side->transform().SetPosition({x, -0.5f, 6});
        side->transform().SetLocalScale({3.4f, 1, 12});
    }
    f.h.Ground(12, 30);
    // The 3.2 stick's right end lies over the right-hand ground.
    PlayerController& runner = Launch(f, 0.9f, 1.6f);
    ASSERT_TRUE(f.h.RunUntil([&] { return !runner.InPlay(); }, 600)) << "the run never ended";
    EXPECT_EQ(runner.State(), RunnerState::Dead);
    std::string states;
    for (const auto& e : f.Events("rails")) {
        if (e["state"] != "air") states += e["state"].get<std::string>() + " ";
    }
    EXPECT_EQ(states, "ground ground ground ");
    EXPECT_EQ(f.Logged("One rail drop"), 1u);
    ASSERT_EQ(f.Events("death").size(), 1u);
    EXPECT_EQ(f.Events("death")[0]["cause"], "fall");
}

}  // namespace
}  // namespace longbar
