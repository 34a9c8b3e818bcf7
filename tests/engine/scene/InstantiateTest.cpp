/*
 * Checks how Instantiate copies an object tree: values and components are duplicated, references
 * to things inside the tree are pointed at the copy, and references to things outside it stay as
 * they were. TreeFixture builds a small live tree that holds both kinds of reference, and the
 * first two tests clone it whole, in part, under a parent and through one of its components. The
 * last two cover templates, whose copies become live unless placed under another template, and a
 * component type that the copy leaves out.
 */
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/scene/TestTypes.h"

namespace eng::test {
namespace {

// Root (Probe) with children Arm (Marker) and Hand (inactive, Probe), and an
// Outside object the tree refers to.
struct TreeFixture : SceneFixture {
    // Members are initialised in the order written, after the SceneFixture base, so the engine
    // exists before these calls and each object before the component added to it. Keep that order
    // when adding members.
    GameObject* outside = engine.CreateGameObject("Outside");
    GameObject* root = engine.CreateDetached("Root");
    GameObject* arm = engine.CreateDetached("Arm");
    GameObject* hand = engine.CreateDetached("Hand");
    Probe* rootProbe = root->AddComponent<Probe>();
    Marker* armMarker = arm->AddComponent<Marker>();
    Probe* handProbe = hand->AddComponent<Probe>();

    TreeFixture() {
        root->tag = "Saw";
        root->SetLayer(4);
        arm->transform().SetParent(&root->transform(), false);
        // Hand hangs under Arm, not directly under Root, so its path from Root is "Arm/Hand".
        hand->transform().SetParent(&arm->transform(), false);
        arm->transform().SetLocalPosition({1, 2, 3});
        arm->transform().SetLocalScale({2, 2, 2});
        hand->SetActive(false);
        armMarker->Id = 3;
        rootProbe->Count = 5;
        rootProbe->Levels = {{1, 0}, {2, 1}};
        rootProbe->Other = hand;              // inside
        rootProbe->Peer = handProbe;          // inside, a component
        rootProbe->Mark = armMarker;          // inside
        rootProbe->Targets = {outside, arm};  // outside and inside
        handProbe->Other = outside;           // outside
        handProbe->SetEnabled(false);
        // The tree goes live last, when its fields, references and flags are already set, so Hand
        // is inactive and its probe disabled by then.
        engine.MakeLive(*root);
    }
};

TEST(Instantiate, CopiesTheTreeAndRemapsInsideReferencesOnly) {
    TreeFixture f;
    GameObject* copy = Instantiate(*f.root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, f.root);
    EXPECT_TRUE(copy->IsLive());
    EXPECT_EQ(copy->Scene(), f.engine.ActiveScene());
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    EXPECT_EQ(copy->name, "Root");
    EXPECT_EQ(copy->tag, "Saw");
    EXPECT_EQ(copy->Layer(), 4);

    // Looked up by path inside the copy, so comparing references with these addresses below tells
    // a remapped reference from one still pointing into the original.
    GameObject& arm = copy->transform().Find("Arm")->gameObject();
    GameObject& hand = copy->transform().Find("Arm/Hand")->gameObject();
    EXPECT_EQ(arm.transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(arm.transform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_EQ(arm.GetComponent<Marker>()->Id, 3);

    auto* p = copy->GetComponent<Probe>();
    auto* handProbe = hand.GetComponent<Probe>();
    EXPECT_EQ(p->Count, 5);
    EXPECT_EQ(p->Levels, f.rootProbe->Levels);
    EXPECT_EQ(p->Other.Get(), &hand);
    EXPECT_EQ(p->Peer.Get(), handProbe);
    EXPECT_EQ(p->Mark.Get(), arm.GetComponent<Marker>());
    ASSERT_EQ(p->Targets.size(), 2u);
    // One list mixes both kinds, so the remapping has to be decided per element: the first entry
    // stays, the second moves to the copy's Arm.
    EXPECT_EQ(p->Targets[0].Get(), f.outside);
    EXPECT_EQ(p->Targets[1].Get(), &arm);
    EXPECT_EQ(handProbe->Other.Get(), f.outside);
    EXPECT_FALSE(handProbe->Enabled());
    // Live and awoken where active; the original is untouched.
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(handProbe->awakeCalls, 0);
    EXPECT_EQ(f.rootProbe->Other.Get(), f.hand);
}

TEST(Instantiate, PlacementAndTheComponentForm) {
    TreeFixture f;
    GameObject* holder = f.engine.CreateGameObject("Holder");
    holder->transform().SetLocalPosition({10, 0, 0});

    // Under a parent the local placement is kept.
    GameObject* under = Instantiate(*f.arm, &holder->transform());
    EXPECT_EQ(under->transform().Parent(), &holder->transform());
    // Holder stands at (10, 0, 0), so keeping the local (1, 2, 3) puts the copy at (11, 2, 3) in
    // the world.
    EXPECT_EQ(under->transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(under->Scene(), holder->Scene());

    // With a world placement.
    const Quat yaw = QuatFromEuler({0, 90, 0});
    GameObject* placed = Instantiate(*f.root, Vec3(0, 0, 7), yaw, &holder->transform());
    // The given position is a world one even with a parent: under Holder at x = 10 the copy's
    // local position has to come out as (-10, 0, 7).
    EXPECT_NEAR(glm::distance(placed->transform().Position(), Vec3(0, 0, 7)), 0, 1e-5f);
    EXPECT_NEAR(QuatAngle(placed->transform().Rotation(), yaw), 0, 1e-3f);

    // The component form returns the copy's matching component.
    Marker* marker = Instantiate(*f.armMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker, f.armMarker);
    EXPECT_EQ(marker->Id, 3);
    EXPECT_EQ(marker->gameObject().name, "Arm");
    // The source Arm has Root as its parent, but a copy made without a parent argument becomes a
    // root.
    EXPECT_EQ(marker->gameObject().transform().Parent(), nullptr);
}

TEST(Instantiate, TemplatesStayTemplatesOnlyUnderTemplates) {
    SceneFixture f;
    SceneLoader loader(f.engine);
    LoadResult prefab = loader.LoadPrefab("prefabs/Saw.json");
    ASSERT_TRUE(prefab) << prefab.error;
    GameObject& templ = *prefab.roots[0];

    GameObject* live = Instantiate(templ);
    EXPECT_TRUE(live->IsLive());
    EXPECT_FALSE(live->IsTemplate());
    EXPECT_EQ(live->GetComponent<Probe>()->awakeCalls, 1);
    // The prefab's self-references now point into the copy.
    EXPECT_EQ(live->GetComponent<Probe>()->Other.Get(),
              &live->transform().Find("Blade")->gameObject());

    // The new parent is Blade of the very tree being copied, so this also covers a destination
    // inside the source.
    GameObject* inner = Instantiate(templ, &templ.transform().Find("Blade")->transform());
    EXPECT_TRUE(inner->IsTemplate());
    EXPECT_FALSE(inner->IsLive());
    EXPECT_EQ(inner->GetComponent<Probe>()->awakeCalls, 0);
}

struct Unlisted final : public Component {
    LB_COMPONENT(Unlisted)
};

TEST(Instantiate, UnregisteredComponentsAreLeftOutWithAnError) {
    SceneFixture f;
    // Capturing starts before the copy is made, so the error it logs can be counted below.
    f.engine.GetTrace().Capture(true);
    GameObject* o = f.engine.CreateGameObject("O");
    o->AddComponent<Unlisted>();
    o->AddComponent<Marker>()->Id = 2;
    GameObject* copy = Instantiate(*o);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Marker>()->Id, 2);
    ASSERT_EQ(f.engine.GetTrace().Events("log").size(), 1u);
}

}  // namespace
}  // namespace eng::test
