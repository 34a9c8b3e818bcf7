// The ragdoll: limbs that fall limp when the runner dies.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/RagdollManager.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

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

}  // namespace
}  // namespace longbar
