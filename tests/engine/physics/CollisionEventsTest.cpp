/*
 * Checks which collision callbacks a body and its partner receive as contacts begin, last and end,
 * and which way the contact normals point. Each test builds its own PhysicsScene, advances it by
 * whole steps and reads back what the ContactProbe components logged, so most expectations are
 * counts and orderings of strings such as "Enter Floor". BarOnRails is the shared starting state
 * for the compound-body tests: its constructor has already let the bar settle, so those tests
 * begin with both rail contacts established.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace eng::test {
namespace {

// Events after the first `skip` entries.
std::vector<std::string> Tail(const ContactProbe& p, size_t skip) {
    // The clamp keeps the iterator inside the vector: a skip past the end gives an empty result
    // instead of undefined behaviour.
    return {p.events.begin() + static_cast<std::ptrdiff_t>(std::min(skip, p.events.size())),
            p.events.end()};
}

TEST(CollisionEvents, BoxOnFloorEntersOnceStaysWhileRestingExitsWhenLifted) {
    PhysicsScene s;
    GameObject* floor = s.Box("Floor", {0, 0, 0}, {10, 1, 10});
    auto* floorProbe = floor->AddComponent<ContactProbe>();
    GameObject* box = s.Box("Crate", {0, 2, 0}, {1, 1, 1});
    box->AddComponent<Rigidbody>();
    auto* probe = box->AddComponent<ContactProbe>();

    // The floor's top is at y 0.5 and the crate's underside at 1.5, so the crate drops 1 unit and
    // has long settled after 100 steps, its centre at 0.5 + 0.5 = 1.
    s.Steps(100);
    ASSERT_EQ(probe->Count("Enter Floor"), 1u);
    EXPECT_EQ(floorProbe->Count("Enter Crate"), 1u);
    // From the Enter on, exactly one Stay per step.
    const size_t enter =
        static_cast<size_t>(std::find(probe->events.begin(), probe->events.end(), "Enter Floor") -
                            probe->events.begin());
    const size_t before = probe->events.size();
    s.Steps(10);
    EXPECT_EQ(probe->events.size() - before, 10u);
    for (const auto& e : Tail(*probe, enter + 1)) EXPECT_EQ(e, "Stay Floor");
    EXPECT_NEAR(box->transform().Position().y, 1.0f, 0.02f);

    // Normals point from the other collider toward the receiver.
    ASSERT_FALSE(probe->lastContacts.empty());
    EXPECT_EQ(probe->lastContacts[0].normal, kVec3Up);
    EXPECT_EQ(floorProbe->lastContacts[0].normal, -kVec3Up);
    EXPECT_EQ(probe->lastContacts[0].thisCollider, box->GetComponent<Collider>());
    EXPECT_EQ(probe->lastContacts[0].otherCollider, floor->GetComponent<Collider>());

    // High enough that three steps of falling cannot bring the crate back, so the one Exit is not
    // followed by a new Enter. The Exit carries no contacts, which is why lastContacts ends up
    // empty.
    box->transform().SetPosition({0, 6, 0});
    s.Steps(1);
    EXPECT_EQ(probe->events.back(), "Exit Floor");
    EXPECT_EQ(floorProbe->events.back(), "Exit Crate");
    EXPECT_TRUE(probe->lastContacts.empty());
    s.Steps(2);
    EXPECT_EQ(probe->Count("Exit Floor"), 1u);
}

// A runner-like body holding a horizontal bar across two rails.
struct BarOnRails {
    PhysicsScene s;
    GameObject* runner;
    GameObject* stick;
    ContactProbe* runnerProbe;
    ContactProbe* stickProbe;
    GameObject* railL;
    GameObject* railR;

    BarOnRails() {
        railL = s.Box("RailL", {-1.5f, 0.9f, 0}, {0.2f, 0.2f, 20});
        railR = s.Box("RailR", {1.5f, 0.9f, 0}, {0.2f, 0.2f, 20});
        // The runner has no collider of its own: the stick, as its child, supplies the body's only
        // shape.
        runner = s.Object("Runner", {0, 1.6f, 0});
        auto* rb = runner->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        runnerProbe = runner->AddComponent<ContactProbe>();
        stick = s.Capsule("Stick", {0, 1.6f, 0}, 0, 4, 0.1f, &runner->transform());
        stickProbe = stick->AddComponent<ContactProbe>();
        // Rail tops are at 0.9 + 0.1 = 1.0 and the bar's radius is 0.1, so it comes to rest with
        // its centre at 1.1, a drop of 0.5 that 60 steps cover with time to spare. Only
        // stepContacts is cleared afterwards; events keeps the Enter entries from the landing.
        s.Steps(60);
        runnerProbe->stepContacts.clear();
        stickProbe->stepContacts.clear();
    }
};

TEST(CollisionEvents, BarOnTwoRailsGivesOneContactPerRailPerStep) {
    BarOnRails f;
    f.s.Steps(1);
    // The probe stores one point per callback, so two entries mean two callbacks in the step, one
    // for each rail.
    ASSERT_EQ(f.runnerProbe->stepContacts.size(), 2u);
    std::vector<std::string> rails;
    for (const ContactPoint& c : f.runnerProbe->stepContacts) {
        rails.push_back(c.otherCollider->gameObject().name);
        EXPECT_EQ(c.thisCollider, f.stick->GetComponent<Collider>());
        EXPECT_EQ(c.normal, kVec3Up);
    }
    // Sorted so that the test does not depend on which rail reports first.
    std::sort(rails.begin(), rails.end());
    EXPECT_EQ(rails, (std::vector<std::string>{"RailL", "RailR"}));
    // The child collider's own object hears the same contacts.
    EXPECT_EQ(f.stickProbe->stepContacts.size(), 2u);
    EXPECT_NEAR(f.runner->transform().Position().y, 1.1f, 0.02f);

    // At x 6 the rail is well past the bar's end at x 2. Checking the last event also relies on an
    // ended contact being reported after the Stay of the rail still touched.
    f.railR->transform().SetPosition({6, 0.9f, 0});
    f.s.Steps(1);
    EXPECT_EQ(f.runnerProbe->events.back(), "Exit RailR");
    f.runnerProbe->stepContacts.clear();
    f.s.Steps(1);
    ASSERT_EQ(f.runnerProbe->stepContacts.size(), 1u);
    EXPECT_EQ(f.runnerProbe->stepContacts[0].otherCollider->gameObject().name, "RailL");
}

TEST(CollisionEvents, RescalingAChildEveryFrameKeepsItsContacts) {
    BarOnRails f;
    const size_t before = f.runnerProbe->events.size();
    // Scales run from 1.00 to 1.08, so the length goes from 4 to 4.32. Two rails over 20 steps
    // give the 40 Stays expected below; a contact dropped and remade because of the new shape
    // would show up as an Exit and an Enter.
    for (int i = 0; i < 20; ++i) {
        // The bar grows and shrinks but always spans both rails.
        f.stick->transform().SetLocalScale({1.0f + 0.02f * static_cast<float>(i % 5), 1, 1});
        f.s.Steps(1);
    }
    for (const auto& e : Tail(*f.runnerProbe, before)) EXPECT_EQ(e.substr(0, 4), "Stay");
    EXPECT_EQ(f.runnerProbe->events.size() - before, 40u);

    // Too short to reach either rail: both contacts end and the body falls.
    f.stick->transform().SetLocalScale({0.5f, 1, 1});
    // At half scale the bar's ends reach x 1, short of the rails' inner faces at 1.4.
    f.s.Steps(10);
    EXPECT_EQ(f.runnerProbe->Count("Exit RailL"), 1u);
    EXPECT_EQ(f.runnerProbe->Count("Exit RailR"), 1u);
    EXPECT_LT(f.runner->transform().Position().y, 1.05f);
}

TEST(CollisionEvents, DroppedStickLeavesTheCompoundAndBecomesALooseBody) {
    BarOnRails f;
    auto* runnerBody = f.runner->GetComponent<Rigidbody>();
    // Detached before it gets a Rigidbody of its own, so the collider has to move from the
    // runner's compound to the new body's.
    f.stick->transform().SetParent(nullptr);
    auto* rb = f.stick->AddComponent<Rigidbody>();
    // A speed of 7 covers about 7 * 0.02 = 0.14 in one step, more than the 0.1 asked for below.
    // The rails reach z 10, so the stick is still over them after 31 steps.
    rb->AddForce({0, 0, 7}, ForceMode::VelocityChange);
    const float z0 = f.stick->transform().Position().z;
    f.s.Steps(1);
    EXPECT_TRUE(runnerBody->CompoundColliders().empty());
    ASSERT_EQ(rb->CompoundColliders().size(), 1u);
    EXPECT_EQ(f.stick->GetComponent<Collider>()->AttachedRigidbody(), rb);
    EXPECT_GT(f.stick->transform().Position().z, z0 + 0.1f);
    // The runner no longer holds anything and falls; the stick rides on.
    f.s.Steps(30);
    EXPECT_LT(f.runner->transform().Position().y, 0.5f);
    EXPECT_GT(f.stick->transform().Position().z, z0 + 0.5f);
    EXPECT_GT(f.stick->transform().Position().y, 0.9f);
}

// A capsule lying along X pushed into a box; the normal the capsule sees.
struct NormalCase {
    const char* name;
    int axis;       // the capsule's direction
    Vec3 velocity;  // toward the box
    Vec3 boxPosition;
    // True where the normal must equal plus or minus X to the last bit; otherwise it must lie
    // along -Z within a tolerance.
    bool exactX;
};

TEST(CollisionEvents, EndOnCapsuleContactNormalIsExactlyAlongX) {
    const NormalCase cases[] = {
        {"end on, moving right", 0, {2, 0, 0}, {2.0f, 0.3f, 0.2f}, true},
        {"end on, moving left", 0, {-2, 0, 0}, {-2.0f, -0.2f, 0.1f}, true},
        {"side on, moving forward", 0, {0, 0, 2}, {0.3f, 0, 2.0f}, false},
        {"side on, crossing", 2, {2, 0, 0}, {2.0f, 0.2f, 0.1f}, true},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.Box("Saw", c.boxPosition, {1, 1, 1});
        GameObject* bar = s.Capsule("Bar", {0, 0, 0}, c.axis, 2, 0.25f);
        auto* rb = bar->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        auto* probe = bar->AddComponent<ContactProbe>();
        rb->SetVelocity(c.velocity);
        // Stops at the first Enter, so lastContacts still holds the contacts of the impact and no
        // Stay has replaced them. The longest approach is 1.25 units at 0.04 per step, about 32
        // steps, within the limit of 50.
        for (int i = 0; i < 50 && probe->Count("Enter Saw") == 0; ++i) s.Steps(1);
        ASSERT_EQ(probe->Count("Enter Saw"), 1u);
        ASSERT_FALSE(probe->lastContacts.empty());
        const Vec3 n = probe->lastContacts[0].normal;
        // The normal points from the box back to the bar, so it opposes the motion. The case
        // moving along Z also gets a value here but does not use it.
        const Vec3 expected = c.velocity.x > 0 ? -kVec3Right : kVec3Right;
        if (c.exactX) {
            EXPECT_EQ(n, expected) << n.x << " " << n.y << " " << n.z;
        } else {
            EXPECT_NE(n, kVec3Right);
            EXPECT_NE(n, -kVec3Right);
            EXPECT_NEAR(n.z, -1.0f, 1e-3f);
        }
    }
}

// Deactivates or destroys whatever lands on it, from inside the callback.
class Crusher : public Behaviour {
    LB_COMPONENT(Crusher)
  public:
    bool destroy = false;
    // Acts while the step's callbacks are still being delivered, so the other object vanishes in
    // the middle of the dispatch.
    void OnCollisionEnter(const Collision& c) override {
        if (destroy) {
            engine().Destroy(c.gameObject);
        } else {
            c.gameObject->SetActive(false);
        }
    }
};

TEST(CollisionEvents, CallbacksMayDeactivateOrDestroyWhatTheyTouch) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        PhysicsScene s;
        GameObject* floor = s.Box("Floor", {0, 0, 0}, {10, 1, 10});
        floor->AddComponent<Crusher>()->destroy = destroy;
        auto* floorProbe = floor->AddComponent<ContactProbe>();
        // The boxes stand at x -2, 0 and 2 with a gap of 1 between them and fall 0.4 from the same
        // height, so they land together without touching each other. Each must still give the
        // floor a matching Exit that names it, with no Stay in between.
        for (int i = 0; i < 3; ++i) {
            GameObject* b = s.Box("Box" + std::to_string(i),
                                  {static_cast<float>(i) * 2 - 2, 1.4f, 0}, {1, 1, 1});
            b->AddComponent<Rigidbody>();
        }
        s.Steps(30);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Box" + std::to_string(i);
            EXPECT_EQ(floorProbe->Count("Enter " + name), 1u);
            EXPECT_EQ(floorProbe->Count("Exit " + name), 1u);
            EXPECT_EQ(floorProbe->Count("Stay " + name), 0u);
        }
        EXPECT_EQ(s.world.BodyCount(), destroy ? 0u : 0u);
    }
}

TEST(CollisionEvents, KinematicAgainstStaticGivesNoCollisionEvents) {
    PhysicsScene s;
    s.Box("Floor", {0, 0, 0}, {10, 1, 10});
    // The crate's underside is at 0.4, already 0.1 inside the floor, so the silence below comes
    // from the body being kinematic and not from a lack of overlap.
    GameObject* box = s.Box("Crate", {0, 0.9f, 0}, {1, 1, 1});
    box->AddComponent<Rigidbody>()->isKinematic = true;
    auto* probe = box->AddComponent<ContactProbe>();
    s.Steps(5);
    EXPECT_TRUE(probe->events.empty());
    // Turning it dynamic starts the contacts.
    box->GetComponent<Rigidbody>()->isKinematic = false;
    s.Steps(5);
    EXPECT_EQ(probe->Count("Enter Floor"), 1u);
}

}  // namespace
}  // namespace eng::test
