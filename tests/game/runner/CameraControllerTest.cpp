// The camera rig: where it stands, when it follows sideways, the zoom and
// the rainbow framing.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "game/runner/CameraController.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// A camera rig with its shipped animator, and the runner it follows.
struct Rig {
    // Offset and LerpSpeed are written after AddComponent, so a test sets up the rig first and
    // steps a frame before it checks anything. Lane tests rely on LerpSpeed 5 to close the gap
    // within their 120 frames.
    CameraController& Camera(const eng::Vec3& offset = {0, 9, -9}) {
        eng::GameObject* object = h.engine.CreateGameObject("Main Camera");
        object->AddComponent<eng::Camera>();
        auto* animator = object->AddComponent<eng::Animator>();
        animator->SetController(h.Asset<eng::AnimatorController>("anim/Camera.controller.json"));
        auto* camera = object->AddComponent<CameraController>();
        camera->Offset = offset;
        camera->LerpSpeed = 5;
        return *camera;
    }
    // The ground and the finish go in before the runner, so it has something to stand on from its
    // first frame.
    PlayerController& Runner(const eng::Vec3& at = {0, 0, 0}) {
        h.Ground(-5, 200);
        h.Finish(200);
        return h.Runner(at);
    }
    FinishHarness h;
};

// At x 1.5 the runner is within the band around the centre line, so the camera must start at x 0,
// not at 1.5. In z it stands at 4 - 9 = -5.
TEST(CameraController, StartsBehindTheRunnerOnTheCentreLine) {
    Rig f;
    f.Runner({1.5f, 0, 4});
    CameraController& camera = f.Camera({0, 9, -9});
    f.h.Frame();
    EXPECT_EQ(CameraController::Instance.Get(), &camera);
    EXPECT_EQ(camera.CurrentOffset, eng::Vec3(0, 9, -9));
    EXPECT_NEAR(camera.transform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(camera.transform().Position().z, -5, 0.5f);
}

// The runner's band is strict: exactly B +- 1.1 S is already followed.
TEST(CameraController, CentreInsideTheBandRunnerOnAndBeyondIt) {
    // A base point other than 0 shows that the band is centred on it and that a runner inside is
    // answered with b, not with 0.
    const float b = 1.5f;
    const float s = 4;
    const float band = CameraController::kBandFactor * s;
    struct Case {
        float x;
        float expected;
    };
    // The band is 1.1 x 4 = 4.4, so its edges are 5.9 and -2.9. At 5.89 the answer is 1.5, at 5.9
    // it is 5.9. Beyond the edge the camera takes the runner's whole x, not just the excess.
    for (const Case c :
         {Case{b, b}, Case{b + band - 0.01f, b}, Case{b - band + 0.01f, b},
          Case{b + band, b + band}, Case{b - band, b - band}, Case{b + band + 2, b + band + 2}}) {
        EXPECT_FLOAT_EQ(CameraController::FollowX(c.x, b, s), c.expected) << "x " << c.x;
    }
}

TEST(CameraController, FollowsSidewaysOnlyBeyondTheBandAndStopsAfterDisconnect) {
    Rig f;
    PlayerController& runner = f.Runner();
    CameraController& camera = f.Camera({0, 9, -9});
    f.h.Frame();
    runner.Teleport({3, 0, 0});  // inside 1.1 x 4
    f.h.Frames(120);
    EXPECT_NEAR(camera.transform().Position().x, 0, 1e-3f);
    // 6 is past 4.4, so the camera eases all the way to 6, and the looser tolerance allows for
    // what the easing has left.
    runner.Teleport({6, 0, 0});
    f.h.Frames(120);
    EXPECT_NEAR(camera.transform().Position().x, 6, 1e-2f);
    EXPECT_NEAR(camera.transform().Position().y, 9, 1e-2f);

    camera.Disconnect();
    const eng::Vec3 held = camera.transform().Position();
    // The runner moves in y and z as well, so following left over on either axis would break the
    // exact comparison below.
    runner.transform().SetPosition({6, -20, 30});
    f.h.Frames(30);
    EXPECT_EQ(camera.transform().Position(), held);
}

// Zoomed means longer than 10; repeats on the same side leave the animator
// parameter alone (here set behind the controller's back to show it).
TEST(CameraController, ZoomAboveTenWritesTheParameterOnlyOnChange) {
    Rig f;
    f.Runner();
    CameraController& camera = f.Camera();
    f.h.Frame();
    eng::Animator& anim = *camera.Anim;
    // Exactly 10 still counts as not zoomed; 10.01 is the first length here to cross over.
    camera.UpdateZoomAmount(10);
    EXPECT_FALSE(camera.IsZoomed);
    EXPECT_FALSE(anim.GetBool("Zoom"));
    camera.UpdateZoomAmount(10.01f);
    EXPECT_TRUE(camera.IsZoomed);
    EXPECT_TRUE(anim.GetBool("Zoom"));
    anim.SetBool("Zoom", false);
    camera.UpdateZoomAmount(14);
    EXPECT_FALSE(anim.GetBool("Zoom")) << "a repeated zoomed length wrote the parameter";
    // Put back by hand, because the controller already holds itself zoomed and would not write the
    // parameter again.
    anim.SetBool("Zoom", true);
    f.h.Frames(40);
    EXPECT_TRUE(anim.IsInState("Zoom"));
    // Wider than the normal framing's 48 degrees.
    EXPECT_GT(camera.gameObject().GetComponent<eng::Camera>()->fieldOfView, 55);
    camera.UpdateZoomAmount(10);
    EXPECT_FALSE(anim.GetBool("Zoom"));
    camera.GoRainbowMode(true);
    f.h.Frame();
    EXPECT_TRUE(anim.IsInState("Rainbow"));
}

// The camera is zoomed by a direct call, but it has to zoom back through the runner's own drop,
// with no further call on the camera.
TEST(CameraController, DroppingTheStickZoomsBackIn) {
    Rig f;
    PlayerController& runner = f.Runner();
    CameraController& camera = f.Camera();
    f.h.Frame();
    runner.StartMoving();
    camera.UpdateZoomAmount(12);
    ASSERT_TRUE(camera.IsZoomed);
    runner.DropStick(true);
    EXPECT_FALSE(camera.IsZoomed);
}

TEST(CameraController, SecondControllerRemovesItsCamera) {
    Rig f;
    f.Runner();
    CameraController& first = f.Camera();
    CameraController& second = f.Camera();
    // Taken before the frame that destroys the object: the Ref then reads as empty, while the
    // plain reference `second` must not be used any more.
    eng::Ref<eng::GameObject> secondObject = &second.gameObject();
    f.h.Frame();
    EXPECT_EQ(CameraController::Instance.Get(), &first);
    EXPECT_FALSE(secondObject);
    // One listener means that the removed controller left no subscription behind on the runner.
    EXPECT_EQ(PlayerController::Instance->OnStickChange.size(), 1u);
}

}  // namespace
}  // namespace longbar
