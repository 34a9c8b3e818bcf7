// A sliding obstacle through the real frame loop: where it starts, which
// way it first goes, how long a pass takes, and that a hit stops it for good.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/course/MovingObstacle.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

MovingObstacle& Obstacle(RunnerHarness& h, const eng::Vec3& at, float speed, eng::Vec3 movement,
                         eng::Vec3 offset, bool right, float yaw = 0) {
    eng::GameObject* o = h.engine.CreateGameObject("Slider");
    o->transform().SetPosition(at);
    o->transform().SetLocalEulerAngles({0, yaw, 0});
    auto* body = o->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    o->AddComponent<eng::BoxCollider>();
    auto* m = o->AddComponent<MovingObstacle>();
    m->Speed = speed;
    m->MovementVector = movement;
    m->Offset = offset;
    m->Right = right;
    return *m;
}

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The segment comes from the object's own axes at its first activation; the
// first frames show where it starts and which way it heads.
TEST(MovingObstacle, StartsAndTurnsAsItsSegmentSays) {
    struct Case {
        const char* name;
        float yaw;
        eng::Vec3 movement, offset;
        bool right;
        eng::Vec3 start, end;  // world ends of the segment, placed at (0, 1, 10)
        float f;
        // Where it stands after the first and the second frame's motion
        // (Speed 1, 1/60 s frames, |MovementVector| 2: u moves 1/120 a frame).
        float u1, u2;
    };
    const Case cases[] = {
        {"centred",
         0,
         {2, 0, 0},
         {0, 0, 0},
         true,
         {-2, 1, 10},
         {2, 1, 10},
         0.5f,
         0.5f + 1 / 120.0f,
         0.5f + 2 / 120.0f},
        {"centred going back",
         0,
         {2, 0, 0},
         {0, 0, 0},
         false,
         {-2, 1, 10},
         {2, 1, 10},
         0.5f,
         0.5f - 1 / 120.0f,
         0.5f - 2 / 120.0f},
        {"at the start, heading out",
         0,
         {2, 0, 0},
         {2, 0, 0},
         true,
         {0, 1, 10},
         {4, 1, 10},
         0,
         1 / 120.0f,
         2 / 120.0f},
        // Clamped at the start it rests a frame, turns, then heads out.
        {"at the start, turning first",
         0,
         {2, 0, 0},
         {2, 0, 0},
         false,
         {0, 1, 10},
         {4, 1, 10},
         0,
         0,
         1 / 120.0f},
        // Turned a quarter to the right, its right axis is world -Z.
        {"turned, along its right axis",
         90,
         {2, 0, 0},
         {0, 0, 0},
         true,
         {0, 1, 12},
         {0, 1, 8},
         0.5f,
         0.5f + 1 / 120.0f,
         0.5f + 2 / 120.0f},
        {"forward and up",
         0,
         {0, 0.6f, 1.6f},
         {0, 0.6f, 1.6f},
         true,
         {0, 1, 10},
         {0, 2.2f, 13.2f},
         0,
         1 / 120.0f,
         2 / 120.0f},
    };
    for (const Case& c : cases) {
        RunnerHarness h;
        MovingObstacle& m = Obstacle(h, {0, 1, 10}, 1, c.movement, c.offset, c.right, c.yaw);
        const float length = std::sqrt(c.movement.x * c.movement.x + c.movement.y * c.movement.y +
                                       c.movement.z * c.movement.z);
        const float scale = 2 / length;  // the u steps above assume |MovementVector| 2
        h.Frame();
        ExpectNear(m.StartPos, c.start, c.name);
        ExpectNear(m.EndPos, c.end, c.name);
        const auto starts = h.Events("obstacle_start");
        ASSERT_EQ(starts.size(), 1u) << c.name;
        EXPECT_NEAR(starts[0]["f"].get<float>(), c.f, 1e-5f) << c.name;
        ExpectNear(m.transform().Position(),
                   c.start + (c.end - c.start) * (c.f + (c.u1 - c.f) * scale), c.name);
        h.Frame();
        ExpectNear(m.transform().Position(),
                   c.start + (c.end - c.start) * (c.f + (c.u2 - c.f) * scale), c.name);
        EXPECT_EQ(m.State(), "moving") << c.name;
    }
}

// Frames from leaving one end to turning at the other. The phase rate and
// its range both scale with Speed, so the pass time goes with Speed squared.
int PassFrames(float speed) {
    RunnerHarness h;
    MovingObstacle& m = Obstacle(h, {0, 1, 10}, speed, {0, 0, 3}, {0, 0, 3}, true);
    int frames = 0;
    h.Frame();
    while (m.Right && frames < 10000) {
        h.Frame();
        ++frames;
    }
    return frames + 1;
}

TEST(MovingObstacle, DoublingSpeedMakesAPassFourTimesAsFast) {
    const int slow = PassFrames(1);  // |MovementVector| 3 at Speed 1: 3 s
    const int fast = PassFrames(2);  // 0.75 s
    EXPECT_NEAR(slow, 180, 1);
    EXPECT_NEAR(fast, 45, 1);
}

TEST(MovingObstacle, PingPongsBetweenItsEnds) {
    RunnerHarness h;
    MovingObstacle& m = Obstacle(h, {0, 1, 10}, 2, {1, 0, 0}, {0, 0, 0}, true);
    float lo = 100, hi = -100;
    for (int i = 0; i < 120; ++i) {
        h.Frame();
        lo = std::min(lo, m.transform().Position().x);
        hi = std::max(hi, m.transform().Position().x);
    }
    // 2 s at 0.5 s a pass: both ends reached, never passed.
    EXPECT_FLOAT_EQ(lo, -1);
    EXPECT_FLOAT_EQ(hi, 1);
}

TEST(MovingObstacle, FirstHitStopsItMidSegmentAndLeavingDoesNotRestartIt) {
    RunnerHarness h;
    MovingObstacle& m = Obstacle(h, {0, 1, 10}, 2, {3, 0, 0}, {0, 0, 0}, true);
    // Something that stands in its way: a body held in place.
    eng::GameObject* post = h.engine.CreateGameObject("Post");
    post->transform().SetPosition({1.8f, 1, 10});
    post->AddComponent<eng::Rigidbody>()->constraints = eng::RigidbodyConstraints::FreezeAll;
    post->AddComponent<eng::BoxCollider>();
    ASSERT_TRUE(h.RunUntil([&] { return m.State() == "stopped"; }, 120));
    const eng::Vec3 hit = m.transform().Position();
    EXPECT_GT(hit.x, 0);
    EXPECT_LT(hit.x, 1.8f);
    const auto stops = h.Events("obstacle_stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["by"], "Post");
    EXPECT_GT(stops[0]["u"].get<float>(), 0.5f);
    EXPECT_LT(stops[0]["u"].get<float>(), 1.0f);

    post->transform().SetPosition({0, 1, 30});  // the contact ends
    h.Frames(120);
    EXPECT_EQ(m.State(), "stopped");
    EXPECT_FALSE(m.IsMoving);
    EXPECT_EQ(m.transform().Position(), hit);
    EXPECT_EQ(h.Count("obstacle_stop"), 1u);
}

// No phase range to blend over: it stays where it was put and says why.
TEST(MovingObstacle, WithoutTravelItStandsStillAndWarns) {
    struct Case {
        const char* name;
        float speed;
        eng::Vec3 movement, offset;
    };
    const Case cases[] = {
        {"Speed 0", 0, {2, 0, 0}, {0, 0, 0}},
        {"no travel", 3, {0, 0, 0}, {1, 0, 0}},
        {"both", 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        RunnerHarness h;
        MovingObstacle& m = Obstacle(h, {0, 1, 10}, c.speed, c.movement, c.offset, true);
        h.Frames(30);
        const eng::Vec3 at = m.transform().Position();
        EXPECT_EQ(at, eng::Vec3(0, 1, 10)) << c.name;
        EXPECT_FALSE(m.IsMoving) << c.name;
        EXPECT_EQ(m.State(), "idle") << c.name;
        bool warned = false;
        for (const auto& line : h.Events("log")) {
            const std::string text = line["text"];
            if (line["level"] == "warning" && text.find("Slider") != std::string::npos &&
                text.find("stands still") != std::string::npos) {
                warned = true;
            }
            EXPECT_EQ(text.find("nan"), std::string::npos) << c.name << ": " << text;
        }
        EXPECT_TRUE(warned) << c.name;
    }
}

}  // namespace
}  // namespace longbar
