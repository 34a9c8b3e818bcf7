#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/Physics.h"

namespace eng::test {
namespace {

// Three walls across the +X axis at x = 2, 4, 6 on layers 1, 2, 3, and a
// trigger at x = 1.
struct Corridor {
    PhysicsScene s;
    GameObject* walls[3];
    GameObject* trigger;
    Corridor() {
        for (int i = 0; i < 3; ++i) {
            walls[i] = s.Box("Wall" + std::to_string(i + 1),
                             {2.0f * static_cast<float>(i + 1), 0, 0}, {0.5f, 4, 4});
            walls[i]->SetLayer(i + 1);
        }
        trigger = s.Box("Zone", {1, 0, 0}, {0.5f, 4, 4});
        trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
        s.world.SyncTransforms();
    }
};

TEST(Raycast, NearestHitOnTheMaskedLayersWithinReach) {
    Corridor c;
    struct Case {
        const char* name;
        int mask;
        float maxDistance;
        TriggerQuery triggers;
        const char* expected;  // null: a miss
    };
    const Case cases[] = {
        {"all layers: nearest wall", Physics::kAllLayers, 100, TriggerQuery::Skip, "Wall1"},
        {"nearest layer masked out", (1 << 2) | (1 << 3), 100, TriggerQuery::Skip, "Wall2"},
        {"only the far layer", 1 << 3, 100, TriggerQuery::Skip, "Wall3"},
        {"short of the first wall", Physics::kAllLayers, 1.7f, TriggerQuery::Skip, nullptr},
        {"reaching the first wall", Physics::kAllLayers, 1.8f, TriggerQuery::Skip, "Wall1"},
        {"layer with nothing on it", 1 << 7, 100, TriggerQuery::Skip, nullptr},
        {"triggers asked for", Physics::kAllLayers, 100, TriggerQuery::Include, "Zone"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RaycastHit hit;
        const bool any =
            Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, k.maxDistance, k.mask, k.triggers);
        EXPECT_EQ(any, k.expected != nullptr);
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, k.maxDistance, k.mask, k.triggers), any);
        if (!any || !k.expected) continue;
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->gameObject().name, k.expected);
        const float face = hit.collider->transform().Position().x - 0.25f;
        EXPECT_NEAR(hit.distance, face, 1e-3f);
        EXPECT_NEAR(hit.point.x, face, 1e-3f);
        EXPECT_EQ(hit.normal, -kVec3Right);
    }
}

TEST(Raycast, OriginInsideAColliderDoesNotHitIt) {
    Corridor c;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall2");
}

TEST(Raycast, NearABoxEdgeOrCornerTheFaceNormalAndTheFaceItself) {
    // The ground ray of a runner about to leave a platform: straight down, a
    // hair before the far edge. A rounded edge here would tilt the runner.
    PhysicsScene s;
    s.Box("Ground", {0, -0.5f, 0}, {8, 1, 10});
    s.Box("Turned", {20, -0.5f, 0}, {8, 1, 10})->transform().SetEulerAngles({0, 90, 0});
    s.Box("Wide", {40, -1, 0}, {4, 1, 4})->transform().SetLocalScale({2, 2, 2});
    s.world.SyncTransforms();
    struct Case {
        Vec3 origin;
        Vec3 direction;
        Vec3 normal;
        Vec3 point;
    };
    const Case cases[] = {
        {{0, 1, 4.999f}, {0, -1, 0}, {0, 1, 0}, {0, 0, 4.999f}},          // top, at the far edge
        {{3.995f, 1, 4.99f}, {0, -1, 0}, {0, 1, 0}, {3.995f, 0, 4.99f}},  // top, at a corner
        {{20, 1, 3.999f}, {0, -1, 0}, {0, 1, 0}, {20, 0, 3.999f}},        // a turned box's top
        {{43.99f, 3, 0}, {0, -1, 0}, {0, 1, 0}, {43.99f, 0, 0}},          // a scaled box's top
        {{0, -0.02f, 8}, {0, 0, -1}, {0, 0, 1}, {0, -0.02f, 5}},  // a side, just under the top
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit, 10)) << c.origin.x;
        EXPECT_EQ(hit.normal, c.normal)
            << c.origin.x << ": " << hit.normal.x << "," << hit.normal.y << "," << hit.normal.z;
        EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f) << c.origin.x;
        EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-4f) << c.origin.x;
    }
}

TEST(Raycast, HitsTheChildColliderOfACompoundAndReportsItsBody) {
    PhysicsScene s;
    GameObject* runner = s.Object("Runner", {0, 0, 0});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->useGravity = false;
    runner->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    GameObject* stick = s.Capsule("Stick", {0, 2, 0}, 0, 4, 0.1f, &runner->transform());
    stick->SetLayer(12);
    s.world.SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, stick->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 2.1f, 1e-3f);
    EXPECT_EQ(hit.normal, kVec3Up);
    // The body's other collider is on layer 0; a mask of layer 12 skips it.
    EXPECT_FALSE(Physics::Raycast({0, -3, 0}, {0, 1, 0}, 3, 1 << 12));
    EXPECT_TRUE(Physics::Raycast({0, -3, 0}, {0, 1, 0}, 3, 1 << 0));
}

TEST(Raycast, ABodyMovedByCodeIsHitWhereItNowStands) {
    // A carried collider keeps its place in its body's compound as the body
    // moves, so nothing but the body's pose changes: its bounds must follow
    // the pose both when pushed for queries and when a step runs.
    struct Case {
        const char* name;
        bool kinematic;
        bool step;  // otherwise pushed for queries only
    };
    const Case cases[] = {
        {"kinematic, pushed for queries", true, false},
        {"kinematic, after a step", true, true},
        {"dynamic, pushed for queries", false, false},
        {"dynamic, after a step", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PhysicsScene s;
        GameObject* block = s.Object("Block", {0, 0, 0});
        auto* rb = block->AddComponent<Rigidbody>();
        rb->isKinematic = k.kinematic;
        rb->useGravity = false;
        block->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
        s.world.SyncTransforms();
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
        for (int move = 1; move <= 3; ++move) {
            block->transform().SetPosition({3.0f * static_cast<float>(move), 0, 0});
            if (k.step) {
                s.world.PhysicsStep(0.02f);
            } else {
                s.world.SyncTransforms();
            }
            const float x = block->transform().Position().x;
            EXPECT_TRUE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, 10)) << move;
            EXPECT_FALSE(Physics::Raycast({x - 3, 5, 0}, {0, -1, 0}, 10)) << move;
        }
    }
}

TEST(Raycast, AColliderMovedWithinItsKinematicBodyIsHitWhereItNowStands) {
    // The body stands still and one of its two colliders slides along it:
    // only that child's place in the compound changes.
    PhysicsScene s;
    GameObject* carrier = s.Object("Carrier", {0, 0, 0});
    auto* rb = carrier->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    carrier->AddComponent<BoxCollider>();
    GameObject* slider = s.Box("Slider", {0, 0, 5}, {1, 1, 1}, &carrier->transform());
    s.world.SyncTransforms();
    for (const bool step : {false, true}) {
        SCOPED_TRACE(step ? "after a step" : "pushed for queries");
        for (int move = 1; move <= 3; ++move) {
            const float x = (step ? -3.0f : 3.0f) * static_cast<float>(move);
            slider->transform().SetLocalPosition({x, 0, 5});
            if (step) {
                s.world.PhysicsStep(0.02f);
            } else {
                s.world.SyncTransforms();
            }
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({x, 5, 5}, {0, -1, 0}, hit, 10)) << move;
            EXPECT_EQ(hit.collider, slider->GetComponent<Collider>());
            EXPECT_EQ(hit.rigidbody, rb);
            EXPECT_FALSE(Physics::Raycast({0, 5, 5}, {0, -1, 0}, 10)) << move;
        }
    }
}

TEST(SphereCast, FindsTheNearestColliderTheSphereTouches) {
    Corridor c;
    RaycastHit hit;
    // Passes beside the first wall's edge only with its radius.
    c.walls[0]->transform().SetPosition({2, 2.3f, 0});
    c.s.world.SyncTransforms();
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall1");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 3));
}

}  // namespace
}  // namespace eng::test
