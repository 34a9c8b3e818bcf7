// The path lock: the follower on its own, and the runner locked on a path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/PathLock.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

// Tests the path follower in two layers. First a bare PathLock is stepped by hand on a plain
// transform: Begin places the body on the first point, then Step is called until it returns false.
// Then a running PlayerController is locked through LockOnPath, which takes its first step inside
// the call and leaves the rest to the engine's physics steps. The trace's event counts and state
// list show when a lock starts and ends.
constexpr float kStep = 0.02f;

// Rotates the forward vector and reads its heading on the ground plane: +Z gives 0 and +X gives
// 90. Pitch and roll do not show in it.
float YawDegrees(const eng::Quat& q) {
    const eng::Vec3 f = q * eng::kVec3Forward;
    return glm::degrees(std::atan2(f.x, f.z));
}

// The engine must stay declared before the body: members initialise in order, and the body is a
// reference into an object that the engine creates.
struct Follower {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::Transform& body = engine.CreateGameObject("Body")->transform();
    PathLock path;
};

TEST(PathLock, MovesOncePerStepAtTheSpeedAndTurnsAtTheTurnRate) {
    Follower f;
    f.path.Begin({{0, 0, 0}, {10, 0, 0}}, f.body);
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(f.path.Step(f.body, 5, kStep));
        EXPECT_NEAR(f.body.Position().x, 5 * kStep * i, 1e-4f);
        EXPECT_NEAR(f.body.Position().z, 0, 1e-5f);
        // Moving does not wait for turning: the body covers its full 0.1 per step along +X while
        // it still faces elsewhere. The expected yaw is linear, so it fits only until the turn
        // reaches 90 degrees.
        EXPECT_NEAR(YawDegrees(f.body.Rotation()), PathLock::kTurnDegreesPerSecond * kStep * i,
                    0.05f);
    }
}

// A point within 1 unit when it becomes the target is passed without moving
// towards it; the path is over when the last point is within reach.
TEST(PathLock, NearPointsArePassedAndTheLastOneEndsThePath) {
    struct Case {
        std::vector<eng::Vec3> points;
        int steps;  // moves before the path is over
    };
    // In the last case the second point is 0.9 away and the third about 0.71, so both are passed
    // on the spot. The fourth is 3.05 away at 0.1 per move: after 20 moves 1.05 remain, after 21
    // only 0.95, which is within reach.
    for (const Case& c : {Case{{{2.5f, 0, 7}}, 0}, Case{{{0, 0, 0}, {0.9f, 0, 0}}, 0},
                          Case{{{0, 0, 0}, {0.9f, 0, 0}, {-0.5f, 0, 0.5f}, {0, 0, 3.05f}}, 21}}) {
        Follower f;
        f.path.Begin(c.points, f.body);
        EXPECT_EQ(f.body.Position(), c.points[0]) << "placed on the first point";
        if (c.steps > 0) {
            ASSERT_TRUE(f.path.Step(f.body, 5, kStep));
            // The first move already heads for the far point, without a turn.
            EXPECT_FLOAT_EQ(f.body.Position().x, 0);
            EXPECT_GT(f.body.Position().z, 0);
            EXPECT_NEAR(YawDegrees(f.body.Rotation()), 0, 1e-4f);
        }
        // The move made in the block above already counts as one.
        int steps = c.steps > 0 ? 1 : 0;
        while (f.path.Step(f.body, 5, kStep)) ++steps;
        EXPECT_EQ(steps, c.steps) << c.points.size() << " points";
        const eng::Vec3 end = f.body.Position();
        EXPECT_FALSE(f.path.Step(f.body, 5, kStep));
        EXPECT_EQ(f.body.Position(), end) << "an ended path moves nothing";
    }
}

// A running runner on long ground, locked at once.
struct Locked {
    RunnerHarness h;
    // Calls Started() while the fixture is being built, so the harness has to be declared above
    // it.
    PlayerController& runner = Started();
    PlayerController& Started() {
        h.Ground(-5, 100);
        h.Finish(100);
        PlayerController& r = h.Runner();
        h.Frame();
        r.StartMoving();
        return r;
    }
    eng::Rigidbody& Body() { return *runner.gameObject().GetComponent<eng::Rigidbody>(); }
    // Runs frames until `n` more physics steps have passed.
    void Steps(int n) {
        // Aims half a step short of the nth step, so rounding in the clock cannot add or lose one:
        // for n = 5 the limit lies 4.5 steps ahead and the fifth step crosses it.
        const double until = h.engine.Clock().fixedTime + (n - 0.5) * eng::Time::FixedDeltaTime();
        while (h.engine.Clock().fixedTime < until) h.Frame();
    }
};

TEST(PlayerController, AOnePointPathPlacesTheRunnerAndHandsBackAtOnce) {
    Locked f;
    // Lock and release both happen inside this call; no frame runs before the checks.
    f.runner.LockOnPath({{2.5f, 0, 7}});
    EXPECT_EQ(f.runner.transform().Position(), eng::Vec3(2.5f, 0, 7));
    EXPECT_EQ(f.runner.State(), RunnerState::Running);
    EXPECT_FALSE(f.Body().isKinematic);
    EXPECT_FLOAT_EQ(f.runner.DesiredX(), 2.5f);
    EXPECT_EQ(f.h.Count("path_unlock"), 1u);
    f.runner.LockOnPath({});
    EXPECT_EQ(f.h.Count("path_lock"), 1u) << "an empty path is no lock";
}

TEST(PlayerController, APathCarriesTheRunnerAtPathSpeedWithTheInputAndHazardsOff) {
    Locked f;
    f.runner.LockOnPath({{0, 0, 0}, {10, 0, 0}});
    // The first step happens in the call.
    const float step = f.runner.ForwardSpd * PathLock::kSpeedFactor * eng::Time::FixedDeltaTime();
    EXPECT_NEAR(f.runner.transform().Position().x, step, 1e-4f);
    EXPECT_EQ(f.runner.State(), RunnerState::PathLocked);
    EXPECT_FALSE(f.runner.InPlay());
    EXPECT_TRUE(f.Body().isKinematic);
    // Down and move together span a full screen width, which would shift DesiredX if input were
    // still read.
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerDown({0, 100}); });
    f.h.Frame([](eng::InputSystem& in) { in.FeedPointerMove({1080, 100}); });
    EXPECT_EQ(f.runner.DesiredX(), 0) << "a drag steers nothing";
    f.runner.Die("saw");
    f.runner.DropStick(true);
    EXPECT_EQ(f.runner.State(), RunnerState::PathLocked);
    EXPECT_TRUE(f.runner.PlayerStick);
    // Read again here because the two frames above may already have moved the runner along the
    // path.
    const float x = f.runner.transform().Position().x;
    f.Steps(10);
    EXPECT_NEAR(f.runner.transform().Position().x, x + 10 * step, 1e-3f);
    EXPECT_NEAR(f.runner.transform().Position().z, 0, 1e-4f) << "the forward move ran while locked";
}

// At the end the runner faces +Z and steers from where it stands, not back
// towards the X it had before the lock.
TEST(PlayerController, AtThePathsEndTheRunnerFacesForwardAndSteersFromWhereItStands) {
    Locked f;
    f.runner.LockOnPath({{0, 0, 2}, {3, 0, 6}});
    ASSERT_TRUE(f.h.RunUntil([&] { return f.runner.State() != RunnerState::PathLocked; }, 300));
    EXPECT_EQ(f.runner.State(), RunnerState::Running);
    const eng::Vec3 position = f.runner.transform().Position();
    // The leg is 5 long, heading (0.6, 0.8) in X and Z. Coming within 1 of its end means stopping
    // near X = 2.4, Z = 5.2, short of the last point.
    EXPECT_GT(position.x, 1.5f);
    EXPECT_LE(glm::distance(position, eng::Vec3(3, 0, 6)), 1.0f);
    // A quaternion and its negative are the same rotation, so the absolute value accepts either
    // sign.
    EXPECT_NEAR(std::abs(glm::dot(f.runner.transform().Rotation(), eng::Quat(1, 0, 0, 0))), 1,
                1e-6f);
    EXPECT_FLOAT_EQ(f.runner.DesiredX(), position.x);
    EXPECT_FALSE(f.Body().isKinematic);
    f.h.Frames(30);
    EXPECT_NEAR(f.runner.transform().Position().x, position.x, 1e-3f);
    EXPECT_GT(f.runner.transform().Position().z, position.z + 1) << "the run did not go on";
    EXPECT_EQ(f.h.States(),
              (std::vector<std::string>{"Waiting", "Running", "PathLocked", "Running"}));
}

TEST(PlayerController, ANewPathReplacesOneStillBeingFollowed) {
    Locked f;
    f.runner.LockOnPath({{0, 0, 0}, {0, 0, 50}});
    f.Steps(5);
    f.runner.LockOnPath({{-3, 0, 10}, {-3, 0, 30}});
    // Taken after the call, which has already placed the runner on the new first point and made
    // one step, so exactly the next ten steps are measured.
    const float z = f.runner.transform().Position().z;
    f.Steps(10);
    const float perStep =
        f.runner.ForwardSpd * PathLock::kSpeedFactor * eng::Time::FixedDeltaTime();
    EXPECT_NEAR(f.runner.transform().Position().z - z, 10 * perStep, 1e-3f);
    EXPECT_FLOAT_EQ(f.runner.transform().Position().x, -3);
}

}  // namespace
}  // namespace longbar
