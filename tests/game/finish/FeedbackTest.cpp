/*
 * Checks the visual feedback around the runner: how the camera follows and zooms, how the glow
 * overlay fades its tint, and how ragdoll limbs go limp. The objects are built in code on a
 * FinishHarness, with their fields filled in before the first frame so that the components start
 * up with them. After that frame the tests call the components directly or move the runner, then
 * run enough frames for easing, clips or physics to settle. Results are read from transforms,
 * animator state, the shared material and counts of traced events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/CameraController.h"
#include "game/runner/MaterialAnim.h"
#include "game/runner/RagdollManager.h"
#include "tests/game/finish/FinishFixture.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// Supplies a camera with the Camera animator controller, and a runner on a long ground. The tests
// create the runner first, then the camera, and run a frame before they rely on either.
class CameraControllerTest : public ::testing::Test {
  protected:
    CameraController& Camera(const eng::Vec3& offset = {0, 9, -9}) {
        eng::GameObject* object = h_.engine.CreateGameObject("Main Camera");
        object->AddComponent<eng::Camera>();
        auto* animator = object->AddComponent<eng::Animator>();
        animator->SetController(h_.Asset<eng::AnimatorController>("anim/Camera.controller.json"));
        auto* camera = object->AddComponent<CameraController>();
        camera->Offset = offset;
        camera->LerpSpeed = 5;
        return *camera;
    }
    // Ground and finish reach z 200, far beyond the z 30 that is the furthest a test here places
    // the runner.
    PlayerController& Runner(const eng::Vec3& at = {0, 0, 0}) {
        h_.Ground(-5, 200);
        h_.Finish(200);
        return h_.Runner(at);
    }
    FinishHarness h_;
};

// The runner's x of 1.5 lies inside the follow band, so the camera stays at x 0. Along z it takes
// the full offset: 4 - 9 = -5.
TEST_F(CameraControllerTest, StartsBehindTheRunnerOnTheCentreLine) {
    Runner({1.5f, 0, 4});
    CameraController& camera = Camera({0, 9, -9});
    h_.Frame();
    EXPECT_EQ(CameraController::Instance.Get(), &camera);
    EXPECT_EQ(camera.CurrentOffset, eng::Vec3(0, 9, -9));
    EXPECT_NEAR(camera.transform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(camera.transform().Position().z, -5, 0.5f);
}

// The runner's band is strict: exactly B +- 1.1 S is already followed.
TEST(CameraFollowRule, CentreInsideTheBandRunnerOnAndBeyondIt) {
    const float b = 1.5f;
    const float s = 4;
    // With s = 4 the band is 4.4 wide on either side of b, from -2.9 to 5.9. At x 5.89 the result
    // is still the centre, 1.5; at 5.9 it jumps to the runner's own x instead of easing out from
    // the edge.
    const float band = CameraController::kBandFactor * s;
    struct Case {
        float x;
        float expected;
    };
    for (const Case c :
         {Case{b, b}, Case{b + band - 0.01f, b}, Case{b - band + 0.01f, b},
          Case{b + band, b + band}, Case{b - band, b - band}, Case{b + band + 2, b + band + 2}}) {
        EXPECT_FLOAT_EQ(CameraController::FollowX(c.x, b, s), c.expected) << "x " << c.x;
    }
}

TEST_F(CameraControllerTest, FollowsSidewaysOnlyBeyondTheBandAndStopsAfterDisconnect) {
    PlayerController& runner = Runner();
    CameraController& camera = Camera({0, 9, -9});
    h_.Frame();
    runner.transform().SetPosition({3, 0, 0});  // inside 1.1 x 4
    // DesiredX moves along with the position, so that steering has no old lane to pull the runner
    // back to while the camera settles.
    runner.DesiredX = 3;
    h_.Frames(120);
    EXPECT_NEAR(camera.transform().Position().x, 0, 1e-3f);
    // 6 is beyond the 4.4 band, so the camera now goes to the runner's x itself, not to the 1.6 by
    // which it overshoots.
    runner.transform().SetPosition({6, 0, 0});
    runner.DesiredX = 6;
    h_.Frames(120);
    EXPECT_NEAR(camera.transform().Position().x, 6, 1e-2f);
    EXPECT_NEAR(camera.transform().Position().y, 9, 1e-2f);

    camera.Disconnect();
    const eng::Vec3 held = camera.transform().Position();
    // The runner drops and runs ahead as well, so the exact comparison below covers height and
    // distance along with x.
    runner.transform().SetPosition({6, -20, 30});
    h_.Frames(30);
    EXPECT_EQ(camera.transform().Position(), held);
}

// Zoomed means longer than 10; repeats on the same side leave the animator
// parameter alone (here set behind the controller's back to show it).
TEST_F(CameraControllerTest, ZoomAboveTenWritesTheParameterOnlyOnChange) {
    Runner();
    CameraController& camera = Camera();
    h_.Frame();
    eng::Animator& anim = *camera.Anim;
    camera.UpdateZoomAmount(10);
    EXPECT_FALSE(camera.IsZoomed);
    EXPECT_FALSE(anim.GetBool("Zoom"));
    camera.UpdateZoomAmount(10.01f);
    EXPECT_TRUE(camera.IsZoomed);
    EXPECT_TRUE(anim.GetBool("Zoom"));
    anim.SetBool("Zoom", false);
    camera.UpdateZoomAmount(14);
    EXPECT_FALSE(anim.GetBool("Zoom")) << "a repeated zoomed length wrote the parameter";
    // Puts back by hand the value cleared above; without it the animator would have no reason to
    // enter the Zoom state.
    anim.SetBool("Zoom", true);
    h_.Frames(40);
    EXPECT_TRUE(anim.IsInState("Zoom"));
    EXPECT_GT(camera.gameObject().GetComponent<eng::Camera>()->fieldOfView, 65);
    // The controller still holds IsZoomed as true here, so falling back to exactly 10 counts as a
    // change and the parameter is written.
    camera.UpdateZoomAmount(10);
    EXPECT_FALSE(anim.GetBool("Zoom"));
    camera.GoRainbowMode(true);
    h_.Frame();
    EXPECT_TRUE(anim.IsInState("Rainbow"));
}

TEST_F(CameraControllerTest, DroppingTheStickZoomsBackIn) {
    PlayerController& runner = Runner();
    CameraController& camera = Camera();
    h_.Frame();
    runner.StartMoving();
    // The zoom is set directly, whatever the stick's real length. No frame runs after DropStick,
    // so the runner has to reach the camera within that call.
    camera.UpdateZoomAmount(12);
    ASSERT_TRUE(camera.IsZoomed);
    runner.DropStick(true);
    EXPECT_FALSE(camera.IsZoomed);
}

TEST_F(CameraControllerTest, SecondControllerRemovesItsCamera) {
    Runner();
    CameraController& first = Camera();
    CameraController& second = Camera();
    // A Ref reads as null once its object is destroyed, whereas the plain reference `second` must
    // not be used after the frame below.
    eng::Ref<eng::GameObject> secondObject = &second.gameObject();
    h_.Frame();
    EXPECT_EQ(CameraController::Instance.Get(), &first);
    EXPECT_FALSE(secondObject);
    // The rejected controller must leave no listener behind on the runner, or a later stick change
    // would call into a destroyed object.
    EXPECT_EQ(PlayerController::Instance->OnStickChange.size(), 1u);
}

class MaterialAnimTest : public ::testing::Test {
  protected:
    // Two renderers share one tint material, but the loop breaks before the second gets an
    // Animation or a MaterialAnim. Automatic playback is off, so the anim_play events counted by
    // the tests come from Glow().
    MaterialAnim& Overlay() {
        tint_ = std::make_shared<eng::Material>();
        tint_->SetColor("_TintColor", {1, 0.8f, 0.2f, 1});
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* object = h_.engine.CreateGameObject("Glow");
            object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(tint_);
            if (i == 1) break;
            auto* animation = object->AddComponent<eng::Animation>();
            animation->playAutomatically = false;
            animation->clips.emplace_back();
            animation->clips.back().SetAsset(
                h_.Asset<eng::AnimationClip>("anim/Stick_Glow.clip.json"));
            glow_ = object->AddComponent<MaterialAnim>();
        }
        return *glow_;
    }
    FinishHarness h_;
    std::shared_ptr<eng::Material> tint_;
    MaterialAnim* glow_ = nullptr;
};

TEST_F(MaterialAnimTest, StartsInvisibleKeepsTheTintAndForcesAlpha) {
    MaterialAnim& glow = Overlay();
    h_.Frame();
    // Start-up changes alpha alone, from 1 to 0; the red, green and blue set on the material stay.
    // ForceAlpha then shows at once, without another frame.
    EXPECT_EQ(tint_->GetColor("_TintColor"), (eng::Color{1, 0.8f, 0.2f, 0}));
    glow.ForceAlpha(0.4f);
    EXPECT_EQ(tint_->GetColor("_TintColor"), (eng::Color{1, 0.8f, 0.2f, 0.4f}));
}

TEST_F(MaterialAnimTest, TwoPickupsWithinOneGlowPlayOneGlow) {
    MaterialAnim& glow = Overlay();
    h_.Frame();
    glow.Glow();
    h_.Frames(6);
    EXPECT_GT(tint_->GetColor("_TintColor").a, 0.3f) << "the clip does not drive the shared tint";
    // Six frames in, the first glow is still playing, so this call must not restart it. After 40
    // more frames the clip has faded back to 0 and the next call plays again, making the count 2.
    glow.Glow();
    EXPECT_EQ(h_.Count("anim_play"), 1u);
    h_.Frames(40);
    EXPECT_NEAR(tint_->GetColor("_TintColor").a, 0, 1e-3f);
    glow.Glow();
    EXPECT_EQ(h_.Count("anim_play"), 2u);
}

// Limbs are kinematic and collide with nothing while alive; switched on,
// Bullet lets them fall onto the ground and rest there.
TEST(RagdollManagerTest, LimbsFallLimpOnlyWhenSwitchedOn) {
    FinishHarness h;
    h.Ground(-5, 5, 0);
    eng::GameObject* body = h.engine.CreateGameObject("Body");
    auto* ragdoll = body->AddComponent<RagdollManager>();
    std::vector<eng::GameObject*> limbs;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* limb = h.engine.CreateGameObject("Limb", &body->transform());
        // The limbs sit at x -0.3 and 0.3 and are 0.3 wide, which leaves a gap so that they do not
        // start out pushing each other apart.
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
    // Making the limbs kinematic at start-up traces nothing; the single event belongs to the
    // explicit switch below.
    EXPECT_EQ(h.Count("ragdoll"), 0u);
    ragdoll->ActiveRagDoll(true);
    EXPECT_EQ(h.Count("ragdoll"), 1u);
    h.Frames(120);
    for (auto* limb : limbs) {
        EXPECT_FALSE(limb->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_TRUE(limb->GetComponent<eng::BoxCollider>()->Enabled());
        // The limits leave room for a limb to come to rest upright or on its side: half its height
        // is 0.3 and half its width 0.15, both between 0.1 and 1.
        const float y = limb->transform().Position().y;
        EXPECT_LT(y, 1.0f) << "the limb did not fall";
        EXPECT_GT(y, 0.1f) << "the limb fell through the ground";
    }
}

}  // namespace
}  // namespace longbar
