#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace eng::test {
namespace {

constexpr int kGhost = 11;  // collides with nothing on layer 0

PhysicsSettings GhostSettings() {
    PhysicsSettings settings;
    settings.SetLayerName(kGhost, "Ghost");
    settings.SetLayersCollide(kGhost, 0, false);
    return settings;
}

// A body standing on three feet at x = -1, 0, 1 on a floor.
struct Tripod {
    PhysicsScene s{GhostSettings()};
    GameObject* floor;
    GameObject* body;
    GameObject* feet[3];
    ContactProbe* probe;

    Tripod() {
        floor = s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        body = s.Object("Body", {0, 0.55f, 0});
        body->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        probe = body->AddComponent<ContactProbe>();
        const char* names[3] = {"Left", "Mid", "Right"};
        for (int i = 0; i < 3; ++i) {
            feet[i] = s.Box(names[i], {static_cast<float>(i - 1), 0.55f, 0}, {0.5f, 1, 0.5f},
                            &body->transform());
        }
        s.Steps(30);
        probe->stepContacts.clear();
    }

    // The feet heard from in one step, each contact checked to lie under its
    // own foot.
    std::vector<std::string> StepFeet() {
        probe->stepContacts.clear();
        s.Steps(1);
        std::vector<std::string> names;
        for (const ContactPoint& c : probe->stepContacts) {
            const GameObject& foot = c.thisCollider->gameObject();
            EXPECT_NEAR(c.point.x, foot.transform().Position().x, 0.26f) << foot.name;
            names.push_back(foot.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(BodySync, CompoundChildrenLeavingAndJoiningKeepTheirOwnContacts) {
    Tripod t;
    EXPECT_EQ(t.StepFeet(), (std::vector<std::string>{"Left", "Mid", "Right"}));
    // The first child leaves: the last takes its place in the compound, and
    // must still be found, moved and reported as itself.
    t.feet[0]->GetComponent<Collider>()->SetEnabled(false);
    t.feet[2]->transform().SetLocalPosition({2.5f, 0, 0});
    EXPECT_EQ(t.StepFeet(), (std::vector<std::string>{"Mid", "Right"}));
    EXPECT_EQ(t.body->GetComponent<Rigidbody>()->CompoundColliders().size(), 2u);
    t.feet[0]->GetComponent<Collider>()->SetEnabled(true);
    t.feet[1]->transform().SetLocalPosition({-1.5f, 0, 0});
    EXPECT_EQ(t.StepFeet(), (std::vector<std::string>{"Left", "Mid", "Right"}));
    EXPECT_NEAR(t.body->transform().Position().y, 0.5f, 0.02f);
}

TEST(BodySync, LayerChangedAfterTheFirstStepTakesEffect) {
    struct Case {
        const char* name;
        bool floor;  // the floor turns ghost; otherwise every foot does
    };
    for (const Case& c : {Case{"static collider", true}, Case{"compound children", false}}) {
        SCOPED_TRACE(c.name);
        Tripod t;
        ASSERT_EQ(t.probe->Count("Enter Floor"), 3u);
        if (c.floor) {
            t.floor->SetLayer(kGhost);
        } else {
            for (GameObject* foot : t.feet) foot->SetLayer(kGhost);
        }
        t.s.Steps(20);
        EXPECT_EQ(t.probe->Count("Exit Floor"), 3u);
        EXPECT_LT(t.body->transform().Position().y, 0);
    }
}

// A step syncs only the colliders that changed; each way a static floor can
// change between steps must reach Bullet, or the ball keeps standing on it.
TEST(BodySync, EveryKindOfChangeToAStillColliderIsSynced) {
    struct Case {
        const char* name;
        void (*change)(GameObject& holder, GameObject& floor);
    };
    const Case cases[] = {
        {"size",
         [](GameObject&, GameObject& f) {
             f.GetComponent<BoxCollider>()->SetSize({1, 1, 1});
         }},
        {"center",
         [](GameObject&, GameObject& f) {
             f.GetComponent<BoxCollider>()->SetCenter({0, 0, 30});
         }},
        {"trigger",
         [](GameObject&, GameObject& f) { f.GetComponent<BoxCollider>()->SetIsTrigger(true); }},
        {"layer", [](GameObject&, GameObject& f) { f.SetLayer(kGhost); }},
        {"ancestor moved",
         [](GameObject& h, GameObject&) {
             h.transform().SetPosition({0, 0, 30});
         }},
        {"ancestor scaled",
         [](GameObject& h, GameObject&) {
             h.transform().SetLocalScale({0.02f, 1, 0.02f});
         }},
        {"re-parented",
         [](GameObject&, GameObject& f) { f.transform().SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s{GhostSettings()};
        GameObject* holder = s.Object("Holder", {0, 0, 0});
        holder->transform().SetLocalScale({2, 1, 2});
        GameObject* floor = s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, &holder->transform());
        floor->transform().SetLocalPosition({0, -0.5f, 0});
        GameObject* ball = s.Object("Ball", {7, 0.5f, 7});
        ball->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        ball->AddComponent<SphereCollider>();
        s.Steps(30);
        ASSERT_NEAR(ball->transform().Position().y, 0.5f, 0.05f);
        c.change(*holder, *floor);
        s.Steps(30);
        EXPECT_LT(ball->transform().Position().y, -1);
    }
}

TEST(BodySync, TriggerCarriedByABodyThatGoesIsLeftStatic) {
    PhysicsScene s;
    GameObject* marker = s.Box("Marker", {0, 0, 0}, {1, 1, 1});
    auto* markerProbe = marker->AddComponent<ContactProbe>();
    GameObject* carrier = s.Object("Carrier", {0, 0, 0});
    carrier->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* sensor = s.Box("Sensor", {0, 0, 0}, {1, 1, 1}, &carrier->transform());
    sensor->GetComponent<BoxCollider>()->SetIsTrigger(true);
    s.Steps(2);
    ASSERT_EQ(markerProbe->Count("TriggerEnter Sensor"), 1u);
    // A static trigger and a static collider never meet, and nothing may
    // still point at the destroyed body.
    s.engine.Destroy(carrier->GetComponent<Rigidbody>());
    s.Steps(3);
    EXPECT_EQ(sensor->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    EXPECT_EQ(markerProbe->Count("TriggerExit Sensor"), 1u);
    EXPECT_EQ(markerProbe->events.back(), "TriggerExit Sensor");
}

}  // namespace
}  // namespace eng::test
