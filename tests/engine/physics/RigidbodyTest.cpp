/*
 * Checks how a rigid body answers constraints, forces, kinematic motion and being switched off, by
 * running small scenes and reading the results back. Each test builds its own PhysicsScene, adds
 * colliders and a Rigidbody, sets the body up, advances the world with Steps and then compares
 * transform, velocity or the events noted by a ContactProbe. One step moves a body by its velocity
 * times 0.02 s, and the expected distances rest on that. Changes made between two Steps calls take
 * effect in the steps that follow, so the order of setting, stepping and checking matters.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace eng::test {
namespace {

TEST(Rigidbody, FullyFrozenBodyMovedByCodeStaysPutAndStillTouches) {
    PhysicsScene s;
    s.Box("Floor", {0, 0, 0}, {20, 1, 20});
    // The floor's top is at 0.5 and the crate's bottom at 0.995 - 0.5 = 0.495, so the two overlap
    // by 0.005 from the start. A body that cannot move would never close a gap by itself, so the
    // contact has to exist already.
    GameObject* box = s.Box("Crate", {0, 0.995f, 0}, {1, 1, 1});
    auto* rb = box->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeAll;
    auto* probe = box->AddComponent<ContactProbe>();
    s.Steps(5);
    // The jump is written to the transform, not to the body. The crate still lies over the 20-wide
    // floor, so the contact must carry on: a second Enter would mean the body was taken out and
    // put back.
    box->transform().SetPosition({3, 0.995f, 1});
    s.Steps(50);
    // Exact comparison: freezing must leave no drift, although the overlap gives the solver a
    // reason to push the crate up.
    EXPECT_EQ(box->transform().Position(), Vec3(3, 0.995f, 1));
    EXPECT_EQ(box->transform().Rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(probe->Count("Enter Floor"), 1u);
    EXPECT_GE(probe->Count("Stay Floor"), 50u);
}

TEST(Rigidbody, RotationFrozenBarFallsAndRestsOnRailsWithoutTipping) {
    PhysicsScene s;
    // The rail tops are at y = 0.1 and their inner sides at x = ±1.4. The stick has radius 0.1, so
    // it comes to rest with its centre at 0.2, while the hanging box, reaching x = 1.25 at most,
    // passes between the rails.
    s.Box("RailL", {-1.5f, 0, 0}, {0.2f, 0.2f, 20});
    s.Box("RailR", {1.5f, 0, 0}, {0.2f, 0.2f, 20});
    GameObject* runner = s.Object("Runner", {0.4f, 3, 0});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    // Off-centre weight: a box hanging to one side under the bar.
    s.Box("Body", {1.0f, 2.5f, 0}, {0.5f, 1, 0.5f}, &runner->transform());
    // The stick lies along X from -1.6 to 2.4 and so spans both rails. It and the box are children
    // of the runner, which makes their shapes part of the one body.
    s.Capsule("Stick", {0.4f, 3, 0}, 0, 4, 0.1f, &runner->transform());
    s.Steps(10);
    // Ten steps are 0.2 s, in which free fall covers about 0.2, so the runner should be near 2.8.
    // This shows that freezing rotation leaves the fall alone.
    EXPECT_LT(runner->transform().Position().y, 2.9f);
    s.Steps(100);
    EXPECT_NEAR(runner->transform().Position().y, 0.2f, 0.02f);
    EXPECT_EQ(runner->transform().Rotation(), Quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(rb->Velocity()), 0, 1e-2f);
}

TEST(Rigidbody, AxesFrozenAndFreedByTurns) {
    PhysicsScene s;
    GameObject* o = s.Object("Body", {0, 10, 0});
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX;
    // The velocity has a part on each axis, but only z is free: in 0.2 s it should give about 2 *
    // 0.2 = 0.4.
    rb->SetVelocity({3, 5, 2});
    s.Steps(10);
    EXPECT_FLOAT_EQ(o->transform().Position().y, 10);
    EXPECT_FLOAT_EQ(o->transform().Position().x, 0);
    EXPECT_GT(o->transform().Position().z, 0.3f);
    rb->constraints = RigidbodyConstraints::None;
    s.Steps(10);
    // Also shows that the upward speed of 5 did not outlive the freeze. With it the body would be
    // near 10 + 1 - 0.2 = 10.8; starting from rest it drops to about 9.8.
    EXPECT_LT(o->transform().Position().y, 9.9f);
    rb->constraints = RigidbodyConstraints::FreezePosition;
    // Taken before stepping, while the body is still falling, so the new freeze has to stop a
    // moving body at once and not just hold a resting one.
    const Vec3 held = o->transform().Position();
    s.Steps(10);
    EXPECT_EQ(o->transform().Position(), held);
}

TEST(Rigidbody, VelocityChangeIgnoresMassAndImpulseDoesNot) {
    for (float mass : {0.5f, 1.0f, 20.0f}) {
        SCOPED_TRACE(mass);
        PhysicsScene s;
        GameObject* o = s.Object("Body", {0, 0, 0});
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->AddForce({0, 0, 7}, ForceMode::VelocityChange);
        // Read before any step: both force modes used here change the velocity at the call itself.
        EXPECT_FLOAT_EQ(rb->Velocity().z, 7);
        rb->AddForce({0, 0, 2}, ForceMode::Impulse);
        // An impulse is divided by the mass: 2 adds 4 at mass 0.5, giving 11, but only 0.1 at mass
        // 20, giving 7.1.
        EXPECT_FLOAT_EQ(rb->Velocity().z, 7 + 2 / mass);
        s.Steps(1);
        EXPECT_NEAR(o->transform().Position().z, (7 + 2 / mass) * 0.02f, 1e-4f);
    }
}

TEST(Rigidbody, VelocityIsKeptAndChangedWhileOutOfTheWorld) {
    PhysicsScene s;
    GameObject* o = s.Object("Body", {0, 0, 0});
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    s.Steps(5);
    // A disabled body takes no part in the steps, yet its velocity has to stay readable and
    // changeable until it is enabled again.
    rb->SetEnabled(false);
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 2));
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    rb->AddForce({0, 0, 1}, ForceMode::Force);  // needs a step to act: dropped
    EXPECT_EQ(rb->Velocity(), Vec3(1, 0, 2));
    const Vec3 held = o->transform().Position();
    s.Steps(5);
    EXPECT_EQ(o->transform().Position(), held);
    rb->SetEnabled(true);
    s.Steps(10);
    EXPECT_EQ(rb->Velocity(), Vec3(1, 0, 2));
    // Ten steps at (1, 0, 2) cover 0.2 s, hence the offset (0.2, 0, 0.4). Movement made up for the
    // disabled time would show here as a larger one.
    EXPECT_NEAR(glm::length(o->transform().Position() - held - Vec3(0.2f, 0, 0.4f)), 0, 1e-4f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene s;
    GameObject* pusher = s.Box("Pusher", {0, 0, 0}, {1, 1, 1});
    auto* k = pusher->AddComponent<Rigidbody>();
    k->isKinematic = true;
    GameObject* ball = s.Object("Ball", {1.3f, 0, 0});
    // The ball's near side is at 1.3 - 0.25 = 1.05 and the pusher's face at 0.5, so 0.55 has to be
    // covered before they touch, about 11 of the 20 moves.
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->useGravity = false;
    for (int i = 0; i < 20; ++i) {
        // The target is built from the current transform, so each move needs its own step: two
        // calls without a step between them would start from the same position.
        k->MovePosition(pusher->transform().Position() + Vec3(0.05f, 0, 0));
        s.Steps(1);
    }
    EXPECT_NEAR(pusher->transform().Position().x, 1.0f, 1e-4f);
    EXPECT_GT(ball->transform().Position().x, 1.5f);
}

// A kinematic body with no collider enabled (a limb of a ragdoll that is not
// yet one) still has the velocity of its motion, and touches once a collider
// is switched on.
TEST(Rigidbody, KinematicBodyWithoutColliderHasItsVelocityAndTouchesOnceItGetsOne) {
    PhysicsScene s;
    GameObject* limb = s.Box("Limb", {0, 0, 0}, {1, 1, 1});
    auto* box = limb->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    auto* k = limb->AddComponent<Rigidbody>();
    k->isKinematic = true;
    GameObject* ball = s.Object("Ball", {1.3f, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->useGravity = false;
    auto* probe = ball->AddComponent<ContactProbe>();
    // Steps of different lengths: the velocity is the last one's.
    for (float dx : {0.02f, 0.08f, 0.05f}) {
        k->MovePosition(limb->transform().Position() + Vec3(dx, 0, 0));
        s.Steps(1);
    }
    // The last move was 0.05 in a step of 0.02 s, which gives 2.5; the move before it would give
    // 4.
    EXPECT_NEAR(k->Velocity().x, 2.5f, 1e-3f);
    s.Steps(1);
    // With no new target the body stands still in this step, so its velocity must fall to zero
    // rather than keep the last value.
    EXPECT_EQ(k->Velocity(), Vec3(0));
    EXPECT_TRUE(probe->events.empty());
    // The limb has moved 0.15 by now, so its face is at 0.65 and the ball's near side still at
    // 1.05. The collider therefore comes on clear of the ball and meets it during the moves below.
    box->SetEnabled(true);
    for (int i = 0; i < 20; ++i) {
        k->MovePosition(limb->transform().Position() + Vec3(0.05f, 0, 0));
        s.Steps(1);
    }
    EXPECT_GT(ball->transform().Position().x, 1.6f);
    EXPECT_EQ(probe->Count("Enter Limb"), 1u);
    box->SetEnabled(false);
    s.Steps(1);
    EXPECT_EQ(probe->Count("Exit Limb"), 1u);
}

// The ragdoll's turn: colliders on and kinematic off in one frame; the limb
// falls and lands.
TEST(Rigidbody, KinematicBodyWithoutColliderTurnedDynamicWithOneFalls) {
    PhysicsScene s;
    s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* limb = s.Box("Limb", {0, 2, 0}, {0.4f, 0.4f, 0.4f});
    auto* box = limb->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    auto* rb = limb->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* probe = limb->AddComponent<ContactProbe>();
    // While kinematic, the limb ignores gravity and must not move at all, hence the exact
    // comparison that follows.
    s.Steps(10);
    EXPECT_EQ(limb->transform().Position(), Vec3(0, 2, 0));
    box->SetEnabled(true);
    rb->isKinematic = false;
    // From 2 down to the rest height of 0.2 takes about 0.6 s, or 30 steps; the others let the
    // limb settle. Half its height above the floor top at 0 gives the 0.2.
    s.Steps(100);
    EXPECT_NEAR(limb->transform().Position().y, 0.2f, 0.02f);
    EXPECT_EQ(probe->Count("Enter Floor"), 1u);
}

TEST(Rigidbody, GravityIsTheWorldsAndCanBeSwitchedOff) {
    PhysicsScene s;
    EXPECT_EQ(s.world.Gravity(), Vec3(0, -9.81f, 0));
    GameObject* a = s.Object("A", {0, 0, 0});
    a->AddComponent<Rigidbody>();
    GameObject* b = s.Object("B", {5, 0, 0});
    b->AddComponent<Rigidbody>()->useGravity = false;
    // Fifty steps make one second, so the falling body's speed equals the gravity value itself.
    // Neither body has a collider, so gravity must not depend on one.
    s.Steps(50);
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(b->transform().Position(), Vec3(5, 0, 0));
}

}  // namespace
}  // namespace eng::test
