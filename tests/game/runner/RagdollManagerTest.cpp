// The ragdoll: limbs that fall limp when the runner dies, on a hand-made body
// and on the shipped runner.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/runner/LimbRig.h"
#include "game/runner/RagdollManager.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// Counts the trigger contacts its object gets.
class TriggerProbe final : public eng::Behaviour {
    LB_COMPONENT(TriggerProbe)
  public:
    int contacts = 0;
    void OnTriggerEnter(eng::Collider&) override { ++contacts; }
    void OnTriggerStay(eng::Collider&) override { ++contacts; }
};

PlayerController* ShippedRunner(FinishHarness& h, const eng::Vec3& at = {0, 0, 0}) {
    eng::LoadResult prefab = eng::SceneLoader(h.engine).LoadPrefab("prefabs/Runner.json");
    EXPECT_TRUE(prefab.Ok()) << prefab.error;
    if (!prefab.Ok()) return nullptr;
    return eng::Instantiate(*prefab.roots.at(0), at, eng::Quat(1, 0, 0, 0))
        ->GetComponent<PlayerController>();
}

std::vector<eng::Collider*> CollidersOf(const eng::Rigidbody& part) {
    std::vector<eng::Collider*> out;
    part.gameObject().GetComponents(out);
    return out;
}

float Flat(const eng::Vec3& a, const eng::Vec3& b) {
    return glm::length(eng::Vec2(a.x - b.x, a.z - b.z));
}

// Limbs are kinematic and collide with nothing while alive; switched on,
// Bullet lets them fall onto the ground and rest there.
TEST(RagdollManager, LimbsFallLimpOnlyWhenSwitchedOn) {
    FinishHarness h;
    h.Ground(-5, 5, 0);
    eng::GameObject* body = h.engine.CreateGameObject("Body");
    auto* ragdoll = body->AddComponent<RagdollManager>();
    std::vector<eng::GameObject*> limbs;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* limb = h.engine.CreateGameObject("Limb", &body->transform());
        limb->transform().SetLocalPosition({i * 0.6f - 0.3f, 1.5f, 0});
        limb->transform().SetLocalScale({0.3f, 0.6f, 0.3f});
        limb->AddComponent<eng::BoxCollider>();
        ragdoll->BodyParts.push_back(limb->AddComponent<eng::Rigidbody>());
        limbs.push_back(limb);
    }
    h.Frames(30);
    for (auto* limb : limbs) {
        EXPECT_TRUE(limb->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_FALSE(limb->GetComponent<eng::BoxCollider>()->Enabled());
        EXPECT_FLOAT_EQ(limb->transform().Position().y, 1.5f);
    }
    EXPECT_EQ(h.Count("ragdoll"), 0u);
    ragdoll->ActiveRagDoll(true);
    EXPECT_EQ(h.Count("ragdoll"), 1u);
    h.Frames(120);
    for (auto* limb : limbs) {
        EXPECT_FALSE(limb->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_TRUE(limb->GetComponent<eng::BoxCollider>()->Enabled());
        const float y = limb->transform().Position().y;
        EXPECT_LT(y, 1.0f) << "the limb did not fall";
        EXPECT_GT(y, 0.1f) << "the limb fell through the ground";
    }
}

// Every limb the figure draws has a body of its own in the shipped runner,
// on a layer that rests on the ground but meets neither the runner's own
// colliders nor the pickups; alive, the bodies ride along with the runner
// and touch nothing.
TEST(RagdollManager, TheShippedRunnerHasAKinematicBodyForEachLimbWhileAlive) {
    FinishHarness h;
    h.Ground(-5, 40);
    PlayerController* runner = ShippedRunner(h);
    ASSERT_TRUE(runner && runner->Ragdoll);
    const RagdollManager& ragdoll = *runner->Ragdoll;
    const auto* rig = ragdoll.gameObject().GetComponent<LimbRig>();
    ASSERT_TRUE(rig);
    ASSERT_EQ(ragdoll.BodyParts.size(), RunnerPose::kLimbCount);
    for (size_t i = 0; i < RunnerPose::kLimbCount; ++i) {
        const eng::Transform* limb = rig->LimbAt(static_cast<RunnerPose::Limb>(i));
        ASSERT_TRUE(limb) << RunnerPose::Shapes()[i].name;
        EXPECT_TRUE(std::any_of(ragdoll.BodyParts.begin(), ragdoll.BodyParts.end(),
                                [limb](const auto& part) { return &part->transform() == limb; }))
            << limb->gameObject().name << " has no body among the parts";
    }

    const eng::PhysicsSettings layers = eng::test::ProjectPhysics();
    h.Frame();
    runner->StartMoving();
    h.Frames(60);
    ASSERT_GT(runner->transform().Position().z, 6);
    for (const auto& part : ragdoll.BodyParts) {
        ASSERT_TRUE(part);
        SCOPED_TRACE(part->gameObject().name);
        EXPECT_TRUE(part->isKinematic);
        ASSERT_FALSE(CollidersOf(*part).empty());
        for (const eng::Collider* c : CollidersOf(*part)) EXPECT_FALSE(c->Enabled());
        EXPECT_LT(Flat(part->transform().Position(), runner->transform().Position()), 0.8f);
        const int layer = part->gameObject().Layer();
        EXPECT_TRUE(layers.LayersCollide(layer, layers.NameToLayer("Ground")));
        for (const char* apart : {"Player", "Stick", "Pickup"}) {
            EXPECT_FALSE(layers.LayersCollide(layer, layers.NameToLayer(apart))) << apart;
        }
    }
    EXPECT_EQ(h.Count("ragdoll"), 0u);
}

// A runner killed on the ground collapses where it died and its limbs come
// to rest there; the body that carried them no longer does, and gems lying
// right on the limbs are neither touched nor taken.
TEST(RagdollManager, AtDeathTheLimbsComeToRestOnTheGroundAndTakeNoGems) {
    FinishHarness h;
    h.Ground(-5, 40);
    PlayerController* runner = ShippedRunner(h);
    ASSERT_TRUE(runner && runner->Ragdoll);
    const auto& parts = runner->Ragdoll->BodyParts;
    h.Frame();
    runner->StartMoving();
    h.Frames(40);
    runner->Die("saw");
    EXPECT_EQ(h.Events("ragdoll").at(0)["parts"], RunnerPose::kLimbCount);
    h.Frames(240);

    const eng::Vec3 deathSpot = runner->transform().Position();
    std::vector<eng::Vec3> rest;
    for (const auto& part : parts) {
        SCOPED_TRACE(part->gameObject().name);
        const eng::Vec3 p = part->transform().Position();
        EXPECT_LT(glm::length(part->Velocity()), 0.05f) << "still moving";
        EXPECT_GT(p.y, 0.0f) << "below the ground";
        EXPECT_LT(p.y, 0.5f) << "not lying on the ground";
        EXPECT_LT(Flat(p, deathSpot), 3.0f) << "thrown away from where it died";
        rest.push_back(p);
    }

    runner->transform().SetPosition(deathSpot + eng::Vec3(0, 0, 15));
    std::vector<eng::GameObject*> gems;
    eng::LoadResult gem = eng::SceneLoader(h.engine).LoadPrefab("prefabs/Gem.json");
    ASSERT_TRUE(gem.Ok()) << gem.error;
    for (const eng::Vec3& p : rest) {
        gems.push_back(eng::Instantiate(*gem.roots.at(0), p, eng::Quat(1, 0, 0, 0)));
        gems.back()->AddComponent<TriggerProbe>();
    }
    h.Frames(30);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]->gameObject().name);
        EXPECT_LT(glm::length(parts[i]->transform().Position() - rest[i]), 1e-3f)
            << "moved with the runner's body";
        EXPECT_TRUE(gems[i]->ActiveSelf());
        EXPECT_EQ(gems[i]->GetComponent<TriggerProbe>()->contacts, 0);
    }
    EXPECT_EQ(h.Count("gem"), 0u);
}

// Killed in mid-air the limbs go on falling as one body with the runner: the
// flailing of the fall does not throw them apart, and they neither stop in
// the air nor get carried down twice as fast by the falling body.
TEST(RagdollManager, KilledInTheAirTheLimbsFallTogetherWithTheBody) {
    FinishHarness h;
    PlayerController* runner = ShippedRunner(h, {0, 50, 0});
    ASSERT_TRUE(runner && runner->Ragdoll);
    const auto& parts = runner->Ragdoll->BodyParts;
    h.Frame();
    runner->StartMoving();
    h.Frames(20);
    runner->DropStick(true);
    h.Frames(20);
    ASSERT_EQ(FinishHarness::AnimatorOf(*runner).GetCurrentStateName(), "Fall");
    runner->Die("fall");

    auto mean = [&parts] {
        eng::Vec3 sum(0);
        for (const auto& part : parts) sum += part->transform().Position();
        return sum / static_cast<float>(parts.size());
    };
    std::vector<eng::Vec3> shape;
    const eng::Vec3 centre = mean();
    for (const auto& part : parts) shape.push_back(part->transform().Position() - centre);
    const float bodyFrom = runner->transform().Position().y;
    h.Frames(30);
    const float bodyDrop = bodyFrom - runner->transform().Position().y;
    ASSERT_GT(bodyDrop, 3);
    EXPECT_NEAR(centre.y - mean().y, bodyDrop, 0.05f);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LT(glm::length(parts[i]->transform().Position() - mean() - shape[i]), 0.2f)
            << parts[i]->gameObject().name;
    }
}

// Switched off after death, the limbs hang from the body again, wherever it
// went, and are back to kinematic and colliding with nothing.
TEST(RagdollManager, SwitchedOffAgainTheLimbsReturnToTheBody) {
    FinishHarness h;
    h.Ground(-5, 40);
    PlayerController* runner = ShippedRunner(h);
    ASSERT_TRUE(runner && runner->Ragdoll);
    RagdollManager& ragdoll = *runner->Ragdoll;
    h.Frames(2);
    runner->Die("saw");
    h.Frames(120);
    runner->transform().SetPosition({0, 0, 12});
    ragdoll.ActiveRagDoll(false);
    h.Frame();
    for (const auto& part : ragdoll.BodyParts) {
        SCOPED_TRACE(part->gameObject().name);
        EXPECT_EQ(part->transform().Parent(), &ragdoll.transform());
        EXPECT_TRUE(part->isKinematic);
        for (const eng::Collider* c : CollidersOf(*part)) EXPECT_FALSE(c->Enabled());
        EXPECT_LT(Flat(part->transform().Position(), runner->transform().Position()), 0.8f);
    }
}

}  // namespace
}  // namespace longbar
