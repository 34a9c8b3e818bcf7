/*
 * Checks which enter, stay and exit events a trigger volume gives, and to whom. Helpers build a
 * trigger box and a ball that starts outside it, Advance carries the ball through step by step,
 * and ContactProbe objects note the events as strings in the order they arrive. Kinematic and
 * dynamic bodies run through the same expectations, since one is moved by code and the other by
 * the step. Probes have to be added before the steps whose events they should hear.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace eng::test {
namespace {

// Adds no Rigidbody, so the volume is static unless the caller parents it to a body. The collider
// is fetched without a check, which relies on Box having added a BoxCollider.
GameObject* Trigger(PhysicsScene& s, const std::string& name, const Vec3& position,
                    const Vec3& size) {
    GameObject* o = s.Box(name, position, size);
    o->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return o;
}

// A small ball that crosses the trigger at x = 0 along +X.
GameObject* Ball(PhysicsScene& s, bool kinematic) {
    GameObject* ball = s.Object("Ball", {-3, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    // A speed of 5 covers 0.1 in a step of 0.02 s, the same as one kinematic move in Advance, so
    // both kinds of ball cross at the same pace.
    if (!kinematic) rb->SetVelocity({5, 0, 0});
    return ball;
}

// Moves a kinematic body by a new target before each step; a dynamic one already has its velocity
// and is merely stepped. Sixty steps cover 6 units, from x = -3 to x = 3, so a body starts and
// ends clear of a volume around the origin.
void Advance(PhysicsScene& s, GameObject* ball, bool kinematic, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (kinematic) {
            auto* rb = ball->GetComponent<Rigidbody>();
            rb->MovePosition(rb->Position() + Vec3(0.1f, 0, 0));
        }
        s.Steps(1);
    }
}

TEST(TriggerEvents, BodyPassingThroughGetsEnterStayExitOnBothSides) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        PhysicsScene s;
        GameObject* gate = Trigger(s, "Gate", {0, 0, 0}, {1, 2, 2});
        auto* gateProbe = gate->AddComponent<ContactProbe>();
        GameObject* ball = Ball(s, kinematic);
        auto* probe = ball->AddComponent<ContactProbe>();
        Advance(s, ball, kinematic, 60);

        // An assertion rather than an expectation, because front() and back() below need a
        // non-empty list.
        ASSERT_EQ(probe->Count("TriggerEnter Gate"), 1u);
        EXPECT_EQ(probe->Count("TriggerExit Gate"), 1u);
        // The ball overlaps the gate while its centre is between -0.75 and 0.75. That is 1.5 units
        // at 0.1 a step, about 15 steps, so the bound of 3 leaves ample room.
        EXPECT_GE(probe->Count("TriggerStay Gate"), 3u);
        EXPECT_EQ(probe->events.front(), "TriggerEnter Gate");
        EXPECT_EQ(probe->events.back(), "TriggerExit Gate");
        // Both sides must hear the same number of events: a Stay sent to one side alone would
        // already show here.
        EXPECT_EQ(gateProbe->events.size(), probe->events.size());
        EXPECT_EQ(gateProbe->events.front(), "TriggerEnter Ball");
        // A trigger never pushes.
        EXPECT_GT(ball->transform().Position().x, 1.0f);
    }
}

TEST(TriggerEvents, LeavingTheWorldInsideATriggerGivesExit) {
    enum class How { Deactivate, Destroy, DisableCollider };
    for (How how : {How::Deactivate, How::Destroy, How::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        PhysicsScene s;
        GameObject* gate = Trigger(s, "Gate", {0, 0, 0}, {2, 2, 2});
        auto* gateProbe = gate->AddComponent<ContactProbe>();
        GameObject* ball = Ball(s, true);
        // Puts the ball in the middle of the volume and leaves it there. Nothing moves it out, so
        // an Exit can come only from the way it leaves the world.
        ball->transform().SetPosition({0, 0, 0});
        auto* probe = ball->AddComponent<ContactProbe>();
        s.Steps(3);
        // The overlap has to be known before it is ended, or a missing Exit below would prove
        // nothing.
        ASSERT_EQ(gateProbe->Count("TriggerEnter Ball"), 1u);
        switch (how) {
            case How::Deactivate:
                ball->SetActive(false);
                break;
            case How::Destroy:
                s.engine.Destroy(ball);
                break;
            case How::DisableCollider:
                ball->GetComponent<Collider>()->SetEnabled(false);
                break;
        }
        s.Steps(3);
        // The gate's probe is read for all three ways, since the gate itself stays in the scene.
        // The Exit must still carry the ball's name after the ball was destroyed.
        EXPECT_EQ(gateProbe->Count("TriggerExit Ball"), 1u);
        EXPECT_EQ(gateProbe->events.back(), "TriggerExit Ball");
        if (how == How::DisableCollider) {
            // Its behaviours still run and hear the end of the overlap.
            EXPECT_EQ(probe->events.back(), "TriggerExit Gate");
        }
    }
}

TEST(TriggerEvents, OverlappingTriggersEachReportTheirOwnEvents) {
    PhysicsScene s;
    Trigger(s, "A", {0, 0, 0}, {2, 2, 2});
    // A covers x from -1 to 1 and B from -0.5 to 1.5. With its radius of 0.25 the ball enters A at
    // -1.25 and B at -0.75, then leaves A at 1.25 and B at 1.75, so for a while it is inside both
    // and the two overlaps must be tracked apart.
    Trigger(s, "B", {0.5f, 0, 0}, {2, 2, 2});
    GameObject* ball = Ball(s, false);
    auto* probe = ball->AddComponent<ContactProbe>();
    s.Steps(60);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(probe->Count(std::string("TriggerEnter ") + name), 1u);
        EXPECT_EQ(probe->Count(std::string("TriggerExit ") + name), 1u);
    }
    // Two static volumes never report each other.
    EXPECT_EQ(probe->Count("TriggerEnter Ball"), 0u);
}

// The carrier may be moved by the step (dynamic) or by code (kinematic, with
// nothing solid of its own, as a magnet is).
TEST(TriggerEvents, TriggerCarriedByABodyReportsToTheBodyObject) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic carrier" : "dynamic carrier");
        PhysicsScene s;
        // The gem is solid and static, and the carrier has no collider of its own; the one shape
        // that can meet the gem is the sensor.
        GameObject* gem = s.Box("Gem", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        auto* gemProbe = gem->AddComponent<ContactProbe>();
        GameObject* runner = s.Object("Runner", {-3, 0, 0});
        auto* rb = runner->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        if (!kinematic) rb->SetVelocity({5, 0, 0});
        auto* runnerProbe = runner->AddComponent<ContactProbe>();
        GameObject* sensor = Trigger(s, "Sensor", {-3, 0, 0}, {1, 1, 1});
        // Parenting is what joins the sensor to the runner's body. Without it the sensor would
        // stay a static volume at x = -3 and never reach the gem.
        sensor->transform().SetParent(&runner->transform());
        Advance(s, runner, kinematic, 60);
        // The two sides hear different names: the gem is told of the object that holds the
        // collider, while the runner hears about the gem although the collider sits on its child.
        EXPECT_EQ(gemProbe->Count("TriggerEnter Sensor"), 1u);
        EXPECT_EQ(runnerProbe->Count("TriggerEnter Gem"), 1u);
        EXPECT_EQ(runnerProbe->Count("TriggerExit Gem"), 1u);
    }
}

TEST(TriggerEvents, StaticTriggerAndStaticColliderNeverMeet) {
    PhysicsScene s;
    GameObject* gate = Trigger(s, "Gate", {0, 0, 0}, {2, 2, 2});
    auto* probe = gate->AddComponent<ContactProbe>();
    // The wall lies wholly inside the gate, so the silence comes from neither object having a body
    // and not from a lack of overlap.
    s.Box("Wall", {0, 0, 0}, {1, 1, 1});
    s.Steps(5);
    EXPECT_TRUE(probe->events.empty());
}

}  // namespace
}  // namespace eng::test
