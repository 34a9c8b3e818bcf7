// The run invariants on hand-made traces over a small course (a level rail
// pair, a sloped one), and the course as they read it from a shipped level.

#include "app/sim/RunInvariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "game/runner/PlayerController.h"
#include "tests/support/BootedLevel.h"

namespace longbar::sim {
namespace {

using nlohmann::json;

constexpr float kRailTop = 1.1f;
constexpr float kSlope = -0.1875f;  // 3 down over 16 along: 10.6 degrees

RailShape Rail(const char* name, float x, float zMin, float zMax, float top, float slope = 0) {
    RailShape rail;
    rail.name = name;
    rail.x = x;
    rail.zMin = zMin;
    rail.zMax = zMax;
    rail.topAtZMin = top;
    rail.slope = slope;
    return rail;
}

// A level pair at x -0.7 / 0.7 over z 0..20, a sloped pair over z 30..46,
// the finish's end at z 60 (a 22.5 s bound at 8 units/s).
CourseFacts Course(double clipLength = 4) {
    CourseFacts course;
    course.startZ = 0;
    course.finishZ = 60;
    course.forwardSpeed = 8;
    course.min = {-5, -10, -5};
    course.max = {5, 2, 60};
    course.rails = {Rail("Flat_L", -0.7f, 0, 20, kRailTop), Rail("Flat_R", 0.7f, 0, 20, kRailTop),
                    Rail("Slope_L", -0.7f, 30, 46, kRailTop, kSlope),
                    Rail("Slope_R", 0.7f, 30, 46, kRailTop, kSlope)};
    course.ridingClip = "rail_loop";
    course.ridingClipLength = clipLength;
    return course;
}

json Event(const char* kind, double t, json fields = json::object()) {
    fields["ev"] = kind;
    fields["t"] = t;
    return fields;
}

json Rails(double t, const char* state, std::vector<std::string> names = {}) {
    return Event("rails", t, {{"state", state}, {"count", names.size()}, {"names", names}});
}

// The runner in the air holding a stick reaching `reach` either side.
RunnerView InAir(float x, float z, float stickBottom, float reach = 1.6f) {
    RunnerView view;
    view.position = {x, stickBottom - 1.27f, z};
    view.state = RunnerState::OnRails;
    view.holdsStick = true;
    view.left = view.right = reach;
    view.stickBottom = stickBottom;
    view.stickZ = z;
    return view;
}

RunnerView OnGround(float z = 0) {
    RunnerView view;
    view.position = {0, 0, z};
    view.state = RunnerState::Running;
    return view;
}

RunInvariants Started(CourseFacts course = Course()) {
    RunInvariants checks(std::move(course));
    checks.OnEvent(Event("runner_start", 0), OnGround());
    return checks;
}

const InvariantBreak* Find(const RunInvariants& checks, Invariant invariant) {
    for (const InvariantBreak& b : checks.Broken()) {
        if (b.invariant == invariant) return &b;
    }
    return nullptr;
}

// Both ends past their rails and the stick at rest on them: the ride must
// be balanced from the second step at rest on, and only then.
TEST(RunInvariants, AStickAtRestOnRailsEitherSideRidesBalanced) {
    struct Case {
        const char* name;
        float x;
        float reach;
        std::vector<float> bottoms;  // the stick's underside, step by step
        const char* state;
        bool broken;
    };
    const Case cases[] = {
        {"at rest on both, no contacts", 0, 1.6f, {1.1f, 1.1f, 1.1f}, "air", true},
        {"at rest on both, one rail reported", 0.3f, 1.6f, {1.1f, 1.1f, 1.1f}, "one_rail", true},
        {"at rest on both, balanced", 0, 1.6f, {1.1f, 1.1f, 1.1f}, "balanced", false},
        // The contacts of the step that comes to rest are read a step later.
        {"only one step at rest", 0, 1.6f, {1.1f, 1.1f}, "air", false},
        {"still coming down", 0, 1.6f, {1.3f, 1.2f, 1.1f}, "air", false},
        {"an end short of its rail", 0, 0.8f, {1.1f, 1.1f, 1.1f}, "one_rail", false},
        {"above the rails", 0, 1.6f, {1.3f, 1.3f, 1.3f}, "air", false},
        {"both rails on one side", 2.0f, 3.0f, {1.1f, 1.1f, 1.1f}, "unbalanced", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started();
        checks.OnEvent(Event("takeoff", 1), OnGround(5));
        double t = 1;
        for (float bottom : c.bottoms) {
            t += 0.02;
            checks.OnEvent(Rails(t, c.state), InAir(c.x, 10, bottom, c.reach));
        }
        checks.Close(3, true, OnGround(30));
        const InvariantBreak* broken = Find(checks, Invariant::Balanced);
        EXPECT_EQ(broken != nullptr, c.broken) << (broken ? broken->what : "");
    }
}

// A drop is traced after the stick is gone; it is judged by the stick as
// last seen in hand.
TEST(RunInvariants, LettingGoOfAStickComingDownOnBothRailsBreaksTheRide) {
    struct Case {
        const char* name;
        float x;
        float reach;
        float bottom;
        bool broken;
    };
    const Case cases[] = {
        {"across both, just above", 0.25f, 1.6f, kRailTop + 0.15f, true},
        {"across both, high above", 0.25f, 1.6f, kRailTop + 0.6f, false},
        {"the right end short of its rail", 0.25f, 0.5f, kRailTop + 0.15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started();
        checks.OnEvent(Event("takeoff", 1), OnGround(5));
        checks.OnEvent(Rails(1.02, "one_rail", {"Flat_R"}), InAir(c.x, 10, c.bottom, c.reach));
        RunnerView dropped = InAir(c.x, 10.2f, c.bottom - 0.01f, c.reach);
        dropped.holdsStick = false;
        checks.OnEvent(Event("stick_drop", 1.04), dropped);
        checks.OnEvent(Rails(1.04, "one_rail", {"Flat_R"}), dropped);
        checks.OnEvent(Event("drop", 1.04, {{"rule", "one_rail"}}), dropped);
        checks.Close(3, true, OnGround(30));
        const InvariantBreak* broken = Find(checks, Invariant::Balanced);
        EXPECT_EQ(broken != nullptr, c.broken) << (broken ? broken->what : "");
        if (broken) {
            EXPECT_NE(broken->what.find("one_rail"), std::string::npos) << broken->what;
        }
    }
}

TEST(RunInvariants, ASlopedGapCrossedOverItsRailsRegistersContacts) {
    struct Case {
        const char* name;
        float x;
        std::vector<std::string> touched;  // rails named by one rails event on the way
        float fromZ;
        float toZ;
        bool broken;
    };
    const Case cases[] = {
        {"over the sloped rails, no contact", 0, {}, 28, 48, true},
        {"over the sloped rails, a contact", 0, {"Slope_R"}, 28, 48, false},
        {"beside the sloped rails", 4, {}, 28, 48, false},
        // Level gaps are the balanced check's.
        {"over the level rails, no contact", 0, {}, 0, 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started();
        double t = 1;
        for (float z = c.fromZ; z <= c.toZ; z += 0.25f, t += 0.02) {
            const float top = z >= 30 && z <= 46 ? kRailTop + kSlope * (z - 30) : kRailTop;
            // Lifted a little off the rail every step, as a flat heading would.
            const RunnerView view = InAir(c.x, z, top + 0.04f, 1.6f);
            if (!c.touched.empty() && z > 35 && z < 35.3f) {
                checks.OnEvent(Rails(t, "one_rail", c.touched), view);
            }
            checks.OnFrame(t, view);
        }
        checks.Close(t, true, OnGround(50));
        const InvariantBreak* broken = Find(checks, Invariant::SlopedRails);
        EXPECT_EQ(broken != nullptr, c.broken) << (broken ? broken->what : "");
        if (broken) {
            EXPECT_NE(broken->what.find("Slope_L, Slope_R (10.6 deg down"), std::string::npos)
                << broken->what;
        }
    }
}

TEST(RunInvariants, TheRidingSoundStopsWhenTheRideEnds) {
    struct Case {
        const char* name;
        double clipLength;
        std::vector<json> events;
        bool broken;
    };
    const json play = Event("audio_play", 1, {{"clip", "rail_loop"}, {"loop", false}});
    const json stop = Event("audio_stop", 2, {{"clip", "rail_loop"}});
    const json land = Event("land", 2);
    const Case cases[] = {
        {"stopped at the landing", 4, {play, land, stop}, false},
        {"stopped just after the landing", 4, {play, land, Event("audio_stop", 2.05, stop)}, false},
        {"never stopped", 4, {play, land}, true},
        {"stopped long after the landing", 4, {play, land, Event("audio_stop", 2.5, stop)}, true},
        {"over by itself before the landing", 0.5, {play, land}, false},
        {"never stopped after a drop", 4, {play, Event("stick_drop", 2)}, true},
        {"a ride on again at once",
         4,
         {play, land, Event("takeoff", 2.02), Rails(2.06, "balanced", {"Flat_L", "Flat_R"})},
         false},
        {"another clip left playing",
         4,
         {Event("audio_play", 1, {{"clip", "lava"}, {"loop", false}}), land},
         false},
        // Nothing is left to stop it once the run is over.
        {"looping on at the death that ends the run",
         4,
         {Event("audio_play", 1, {{"clip", "rail_loop"}, {"loop", true}}), Event("death", 2)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started(Course(c.clipLength));
        double end = 0;
        for (const json& event : c.events) {
            end = event["t"].get<double>();
            checks.OnEvent(event, OnGround(10));
            checks.OnFrame(end, OnGround(10 + static_cast<float>(end)));
        }
        // The frames after the last event, up to the end of the run.
        if (c.events.back()["ev"] != "death") {
            for (double t = end; t < 3; t += 1.0 / 60) checks.OnFrame(t, OnGround(20));
            end = 3;
        }
        checks.Close(end, true, OnGround(20));
        const InvariantBreak* broken = Find(checks, Invariant::RidingSound);
        EXPECT_EQ(broken != nullptr, c.broken) << (broken ? broken->what : "");
    }
}

TEST(RunInvariants, EveryRunEndsWithinTheLevelsBound) {
    EXPECT_DOUBLE_EQ(Course().TimeBound(), 22.5);
    struct Case {
        const char* name;
        bool ended;
        double closedAt;
        bool broken;
    };
    const Case cases[] = {
        {"won or lost in time", true, 12, false},
        {"cut off at the bound", false, 22.5, true},
        // An earlier limit is the caller's own, not a fault of the level.
        {"cut off by the caller's limit", false, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started();
        // Stuck after 4 s: the message says so.
        for (double t = 0; t <= c.closedAt; t += 0.5) {
            checks.OnFrame(t, OnGround(static_cast<float>(std::min(t, 4.0)) * 8));
        }
        EXPECT_TRUE(checks.Stalled(c.closedAt));
        checks.Close(c.closedAt, c.ended, OnGround(32));
        const InvariantBreak* broken = Find(checks, Invariant::Ends);
        EXPECT_EQ(broken != nullptr, c.broken) << (broken ? broken->what : "");
        if (broken) {
            EXPECT_NE(broken->what.find("not moving on"), std::string::npos) << broken->what;
        }
    }
}

TEST(RunInvariants, TheRunnerStaysFiniteAndNearTheCourse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        eng::Vec3 at;
        bool broken;
    } cases[] = {
        {"on the course", {1, 0, 30}, false}, {"falling to the net", {1, -45, 30}, false},
        {"not a number", {nan, 0, 30}, true}, {"far ahead", {0, 0, 1e6f}, true},
        {"far below", {0, -200, 30}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInvariants checks = Started();
        RunnerView view = OnGround();
        view.position = c.at;
        checks.OnFrame(1, view);
        checks.Close(2, true, view);
        EXPECT_EQ(!checks.Holds(Invariant::Position), c.broken);
    }
}

// The shapes the checks rely on, read from a shipped level's colliders: a
// mistake here would quietly turn the rail checks off.
TEST(RunInvariants, ReadsTheRailsAndTheLengthOfALevel) {
    test::BootedLevel level("scenes/Level_4_City.json");
    GameHost& host = *level.host;
    const PlayerController* runner = PlayerController::Instance.Get();
    ASSERT_NE(runner, nullptr);
    Autopilot eyes(host.Engine());
    const CourseFacts course = ReadCourse(eyes, *runner);

    // Level_4: two sloped pairs (3 down over 14, 2 down over 14), a level
    // pair between them, the finish's stair from z 130 to 180.
    struct Expected {
        const char* name;
        float x;
        float zMin;
        float zMax;
        float degrees;
    };
    const Expected expected[] = {
        {"Rail_1", -0.7f, 29, 45, -10.6f},
        {"Rail_3", -2.2f, 69, 81, 0},
        {"Rail_5", 0.8f, 99, 115, -7.1f},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const RailShape* rail = nullptr;
        for (const RailShape& r : course.rails) {
            if (r.name == e.name) rail = &r;
        }
        ASSERT_NE(rail, nullptr);
        EXPECT_NEAR(rail->x, e.x, 1e-3);
        EXPECT_NEAR(rail->halfWidth, 0.1f, 1e-3);
        EXPECT_NEAR(rail->zMin, e.zMin, 0.05);
        EXPECT_NEAR(rail->zMax, e.zMax, 0.05);
        EXPECT_NEAR(rail->Degrees(), e.degrees, 0.1);
    }
    // The sloped rail's top: 0.1 over its centre line, which falls from y 1
    // at z 29 by 3 over 16.
    const RailShape& first = *std::find_if(course.rails.begin(), course.rails.end(),
                                           [](const RailShape& r) { return r.name == "Rail_1"; });
    const auto top = [](float z) {
        return 1.0f - 3.0f / 16 * (z - 29) + 0.1f / std::cos(std::atan(3.0f / 16));
    };
    EXPECT_NEAR(first.TopAt(30), top(30), 0.01);
    EXPECT_NEAR(first.TopAt(44), top(44), 0.01);
    EXPECT_NEAR(course.finishZ, 180, 0.1);
    EXPECT_NEAR(course.TimeBound(), 3 * 180 / runner->ForwardSpd, 0.1);
    EXPECT_EQ(course.ridingClip, "rail_loop");
    EXPECT_GT(course.ridingClipLength, 0);
}

}  // namespace
}  // namespace longbar::sim
