// The magnet: it sticks to the runner and pulls the pickups around it in.

#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "game/runner/Magnet.h"
#include "tests/game/runner/StickFixture.h"

namespace longbar {
namespace {

using testing::StickFixture;

constexpr float kStickY = 1.2333f;  // a held stick's height over ground at 0

// A magnet as the prefab builds it: its own kinematic body, a small trigger
// for the runner and a large one for the pickups.
Magnet* AddMagnet(StickFixture& f, const eng::Vec3& position, float duration) {
    eng::GameObject* m = f.h.engine.CreateGameObject("Magnet");
    m->SetLayer(testing::kPickupLayer);
    m->transform().SetPosition(position);
    auto* body = m->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    eng::GameObject* near = f.h.engine.CreateGameObject("PlayerTrigger", &m->transform());
    auto* playerCol = near->AddComponent<eng::SphereCollider>();
    playerCol->SetIsTrigger(true);
    playerCol->SetCenter({0, 1, 0});
    playerCol->SetRadius(0.8f);
    eng::GameObject* far = f.h.engine.CreateGameObject("StickTrigger", &m->transform());
    auto* stickCol = far->AddComponent<eng::SphereCollider>();
    stickCol->SetIsTrigger(true);
    stickCol->SetRadius(6);
    eng::GameObject* model = f.h.engine.CreateGameObject("Model", &m->transform());
    auto* magnet = m->AddComponent<Magnet>();
    magnet->Duration = duration;
    magnet->PlayerCol = playerCol;
    magnet->StickCol = stickCol;
    magnet->MagnetModel = model;
    return magnet;
}

TEST(Magnet, TheMagnetActivatesOnceAndPulledPickupsArriveWithinASecond) {
    StickFixture f;
    f.h.Ground(-5, 50);
    PlayerController& runner = f.Started({0, 0, 0}, 0);
    Magnet* magnet = AddMagnet(f, {0, 0, 0.2f}, 3);
    f.Step(2);
    ASSERT_TRUE(magnet->IsActivated);
    EXPECT_EQ(magnet->transform().Parent(), &runner.transform());
    EXPECT_FALSE(magnet->MagnetModel->ActiveSelf());
    f.AddPickup(1, {3.5f, kStickY, 2}, "Near");
    f.AddPickup(2.5f, {-4, kStickY, -2}, "Far");
    f.Step(2);
    EXPECT_EQ(f.Events("pickup_fly").size(), 2u);
    EXPECT_EQ(f.ui->StickCount, 0) << "counted on arrival, not when pulled";
    f.Step(int(1.0f / testing::kStep) + 2);
    EXPECT_EQ(f.ui->StickCount, 7);
    EXPECT_EQ(f.Events("magnet").size(), 1u);
    f.Step(int(3.0f / testing::kStep));
    EXPECT_FALSE(magnet->gameObject().ActiveSelf());
    EXPECT_EQ(f.Events("magnet").size(), 1u);
}

}  // namespace
}  // namespace longbar
