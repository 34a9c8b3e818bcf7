// Which contacts count as touching: resting ones keep counting, step after
// step, while code carries the body along what it rests on.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

namespace eng::test {
namespace {

// A body holding a bar (a child capsule, so the body is a compound) across
// two rails along Z that fall `degrees`, laid out as the levels lay them out:
// unit boxes standing on end, tipped over and stretched, 0.7 either side of
// the centre line, their tops at y 1 where they start at z -1.
struct CarriedBar {
    PhysicsScene s;
    GameObject* body;
    ContactProbe* probe;

    explicit CarriedBar(float degrees) {
        const float a = glm::radians(degrees);
        for (const float x : {-0.7f, 0.7f}) {
            GameObject* rail =
                s.Box(x < 0 ? "RailL" : "RailR",
                      {x, 0.9f - std::sin(a) * 50, -1 + std::cos(a) * 50}, {1, 2, 1});
            rail->transform().SetLocalEulerAngles({-90 + degrees, 0, 0});
            rail->transform().SetLocalScale({0.2f, 50, 0.2f});
        }
        // Resting on the rails at z 0.
        const float y = 1.06f - std::tan(a);
        body = s.Object("Runner", {0, y, 0});
        body->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        probe = body->AddComponent<ContactProbe>();
        s.Capsule("Bar", {0, y, 0}, 0, 3.2f, 0.06f, &body->transform());
        s.Steps(30);
    }

    // Moves the body by `step` before each of `steps` physics steps, as the
    // runner's code does; how many of them reported fewer than both rails.
    int CarryAlong(const Vec3& step, int steps) {
        int missed = 0;
        for (int i = 0; i < steps; ++i) {
            body->transform().SetPosition(body->transform().Position() + step);
            probe->stepContacts.clear();
            s.Steps(1);
            missed += probe->stepContacts.size() != 2;
        }
        return missed;
    }
};

// A heading taken along a level rail is level only to rounding, so the bar
// rises by a hair now and then. Resting at zero depth, its bounds then stop
// overlapping the rails' and Bullet drops the child's contacts for a step.
TEST(ContactTracker, ABarCarriedAlongLevelRailsTouchesBothOnEveryStep) {
    for (const float rise : {0.0f, 1e-7f, 1e-6f, 1e-5f}) {
        CarriedBar f(0);
        EXPECT_EQ(f.CarryAlong({0, rise, 0.35f}, 200), 0) << rise << " up per step";
        EXPECT_EQ(f.probe->Count("Exit RailL") + f.probe->Count("Exit RailR"), 0u);
    }
}

// Carried level past rails that fall away, the bar starts each step a little
// above them (more than the contact offset, less than Bullet's reach) and the
// solver lets it down onto them by the step's end: once it has gathered their
// downward pace, it touches them on every step.
TEST(ContactTracker, ABarCarriedLevelOverFallingRailsTouchesThemOnEveryStep) {
    for (const float degrees : {5.0f, 6.5f}) {
        CarriedBar f(degrees);
        constexpr float kPace = 0.16f;
        f.CarryAlong({0, 0, kPace}, 10);
        const float y = f.body->transform().Position().y;
        EXPECT_EQ(f.CarryAlong({0, 0, kPace}, 40), 0) << degrees << " degrees";
        // It went down with them rather than falling off.
        EXPECT_NEAR(y - f.body->transform().Position().y,
                    40 * kPace * std::tan(glm::radians(degrees)), 0.02f)
            << degrees << " degrees";
    }
}

}  // namespace
}  // namespace eng::test
