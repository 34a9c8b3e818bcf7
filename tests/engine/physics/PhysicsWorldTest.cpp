/*
 * Tests how long a PhysicsWorld lives relative to its engine and to other worlds. Two engines side
 * by side must keep separate colliders and settings while the static calls follow the newest one,
 * and objects must survive the loss of their world and join a later one. Block scopes set the
 * order of destruction, so moving a declaration out of its block changes what is tested.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace eng::test {

namespace {

// A falling body and a wall across +X at `wallX`.
struct Course {
    explicit Course(PhysicsScene& s, const std::string& wall, float wallX) {
        // The wall is 1 thick, so a ray from the origin along +X meets it at wallX - 0.5. The body
        // starts at y 10 and is still well above that ray after one second.
        s.Box(wall, {wallX, 0, 0}, {1, 4, 4});
        body = s.Object("Body", {0, 10, 0});
        body->AddComponent<SphereCollider>();
        body->AddComponent<Rigidbody>();
    }
    GameObject* body;
};

TEST(PhysicsWorld, TwoEnginesKeepTheirOwnWorldsAndSettings) {
    PhysicsScene a;
    Course inA(a, "WallA", 2);
    {
        PhysicsSettings named;
        named.SetLayerName(20, "Probe");
        PhysicsScene b(named);  // made last: the current engine
        Course inB(b, "WallB", 5);
        EXPECT_EQ(PhysicsWorld::For(a.engine), &a.world);
        EXPECT_EQ(PhysicsWorld::For(b.engine), &b.world);
        EXPECT_EQ(PhysicsWorld::Current(), &b.world);
        EXPECT_EQ(a.world.ColliderCount(), 2u);
        EXPECT_EQ(b.world.ColliderCount(), 2u);

        // The static calls mean the current engine, and only it.
        Physics::SetGravity({0, -1, 0});
        EXPECT_EQ(LayerMask::NameToLayer("Probe"), 20);
        a.Steps(50);
        b.Steps(50);
        // 50 steps of 0.02 s make one second, so each speed equals its own world's gravity.
        EXPECT_NEAR(inA.body->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
        EXPECT_NEAR(inB.body->GetComponent<Rigidbody>()->Velocity().y, -1.0f, 1e-3f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
        EXPECT_EQ(hit.collider->gameObject().name, "WallB");
        // Asks the first world directly, although the static calls still mean the second.
        ASSERT_TRUE(a.world.Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers,
                                    TriggerQuery::Skip, &hit));
        EXPECT_EQ(hit.collider->gameObject().name, "WallA");
    }
    // The first engine is current again, with its own settings untouched.
    EXPECT_EQ(PhysicsWorld::Current(), &a.world);
    EXPECT_EQ(a.world.Gravity(), Vec3(0, -9.81f, 0));
    EXPECT_EQ(LayerMask::NameToLayer("Probe"), -1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "WallA");
}

TEST(PhysicsWorld, ObjectsOutlivingTheirWorldRejoinTheNextOneWithTheirVelocity) {
    Engine engine{QuietConfig()};
    GameObject* floor = engine.CreateGameObject("Floor");
    GameObject* ball = engine.CreateGameObject("Ball");
    // Declared outside the block because it is used after the world is gone; the engine keeps the
    // component alive.
    Rigidbody* rb = nullptr;
    {
        PhysicsWorld world(engine, PhysicsSettings());
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        ball->transform().SetPosition({0, 3, 0});  // clear of the floor: nothing slows it
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        rb = ball->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
        engine.Frame(0.02);
        ASSERT_EQ(ball->GetComponent<Collider>()->AttachedRigidbody(), rb);
    }
    EXPECT_EQ(PhysicsWorld::For(engine), nullptr);
    EXPECT_EQ(ball->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    // Compared exactly: the body has to keep its velocity itself once the world that moved it is
    // destroyed.
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 2));
    // With no world, nothing moves and nothing is found; leaving and
    // returning touch no world.
    const Vec3 held = ball->transform().Position();
    ball->SetActive(false);
    ball->SetActive(true);
    engine.Frame(0.02);
    EXPECT_EQ(ball->transform().Position(), held);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));

    PhysicsWorld next(engine, PhysicsSettings());
    EXPECT_EQ(next.ColliderCount(), 0u);  // live before it existed: still out
    // Switching an object off and on is what brings it into the new world. The floor has no
    // Rigidbody, so two colliders but just one body are counted.
    floor->SetActive(false);
    floor->SetActive(true);
    ball->SetActive(false);
    ball->SetActive(true);
    EXPECT_EQ(next.ColliderCount(), 2u);
    EXPECT_EQ(next.BodyCount(), 1u);
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    // The speed of 2 from the first world still applies: 10 steps of 0.02 s give 0.4.
    EXPECT_NEAR(ball->transform().Position().z - held.z, 10 * 0.02f * 2, 1e-3f);
    // By now the ball is at least 0.4 along Z, more than its radius of 0.25, so the ray passes it
    // and finds the floor.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace eng::test
