// Rainbow mode: the look and its scroll, and the runner's ten seconds of it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/runner/CameraController.h"
#include "game/runner/RainbowLook.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// Checks the rainbow look at two levels: RainbowLook driven directly with hand-fed time steps, and
// a runner that switches it on during play. The runner tests share the Dressed fixture, which
// supplies the materials, trail and camera the mode acts on and leaves the runner already moving.
// From there they follow engine time across the mode's start and end, checking that stick, trail
// and camera change together and change back.
TEST(RainbowLook, ScrollsOneTextureHeightPerSecondAndRestartsOnEachActivation) {
    eng::Engine engine{eng::test::QuietConfig()};
    auto rainbow = std::make_shared<eng::Material>();
    RainbowLook look;
    RainbowLook::Parts parts;
    parts.rainbow = rainbow;
    look.TurnOn(parts, engine.GetTrace());
    for (int i = 0; i < 30; ++i) look.Scroll(0.05f, rainbow.get());
    EXPECT_NEAR(rainbow->MainTextureOffset().y, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(rainbow->MainTextureOffset().x, 0);
    // Turned on again without a TurnOff between: the offset must drop from 1.5 to zero, so the
    // next 0.1 s gives 0.1 and not 1.6.
    look.TurnOn(parts, engine.GetTrace());
    look.Scroll(0.1f, rainbow.get());
    EXPECT_NEAR(rainbow->MainTextureOffset().y, 0.1f, 1e-5f);
    look.TurnOff(parts, engine.GetTrace());
    EXPECT_FALSE(look.On());
    look.Scroll(0.1f, nullptr);  // nothing to scroll: no crash
}

// A runner dressed with both stick materials, a trail and a camera.
struct Dressed {
    FinishHarness h;
    std::shared_ptr<eng::Material> normal = std::make_shared<eng::Material>();
    std::shared_ptr<eng::Material> rainbow = std::make_shared<eng::Material>();
    // Must stay declared after the harness and both materials: members initialise in declaration
    // order, and Dress() uses all three.
    PlayerController& runner = Dress();

    PlayerController& Dress() {
        h.Ground(-5, 400);
        h.Finish(400);
        PlayerController& r = h.Runner();
        r.NormalMat.SetAsset(normal);
        r.RainbowMat.SetAsset(rainbow);
        r.StickMesh = r.PlayerStick->AddComponent<eng::MeshRenderer>();
        r.StickMesh->SetSharedMaterial(normal);
        r.RainbowTrail = r.gameObject().AddComponent<eng::TrailRenderer>();
        // Starts silent, so that an emitting trail later can only come from the mode.
        r.RainbowTrail->SetEmitting(false);
        h.engine.CreateGameObject("Camera")->AddComponent<CameraController>();
        h.Frame();
        r.StartMoving();
        return r;
    }
};

// A second activation neither extends the mode nor moves its end.
TEST(PlayerController, RainbowModeLastsTenSecondsFromItsFirstActivation) {
    Dressed f;
    // Taken with no frame before the activation, so the differences below count from the
    // activation itself.
    const double start = eng::Time::Now();
    f.runner.GoRainbowMode();
    EXPECT_TRUE(f.runner.InRainbowMode());
    EXPECT_EQ(f.runner.StickMesh->SharedMaterial(), f.rainbow.get());
    EXPECT_TRUE(f.runner.RainbowTrail->emitting);
    EXPECT_TRUE(CameraController::Instance->RainbowMode);
    // The stick's texture scrolls with the frames.
    f.h.Frames(30);
    // Thirty frames make half a second, which at one texture height per second is 0.5.
    EXPECT_NEAR(f.rainbow->MainTextureOffset().y, 0.5f, 1e-4f);
    ASSERT_TRUE(f.h.RunUntil([&] { return eng::Time::Now() - start >= 6; }, 1000));
    f.runner.GoRainbowMode();
    ASSERT_TRUE(f.h.RunUntil([&] { return eng::Time::Now() - start >= 9.9; }, 1000));
    EXPECT_TRUE(f.runner.InRainbowMode());
    // With the check at 9.9 s this brackets the end at ten seconds; had the call at 6 s extended
    // the mode, it would still be on here.
    ASSERT_TRUE(f.h.RunUntil([&] { return eng::Time::Now() - start >= 10.02; }, 100));
    EXPECT_FALSE(f.runner.InRainbowMode());
    EXPECT_EQ(f.runner.StickMesh->SharedMaterial(), f.normal.get());
    EXPECT_FALSE(f.runner.RainbowTrail->emitting);
    EXPECT_FALSE(CameraController::Instance->RainbowMode);
    // The second activation's own end comes four seconds later and changes nothing.
    ASSERT_TRUE(f.h.RunUntil([&] { return eng::Time::Now() - start >= 16.1; }, 1000));
    EXPECT_FALSE(f.runner.InRainbowMode());
    EXPECT_EQ(f.h.Count("rainbow"), 4u);
}

TEST(PlayerController, SpaceStartsRainbowMode) {
    Dressed f;
    // Feeds the key through the input system instead of calling GoRainbowMode, and the mode must
    // be on by the end of that same frame.
    f.h.Frame([](eng::InputSystem& in) { in.FeedKeyDown(eng::Key::Space); });
    EXPECT_TRUE(f.runner.InRainbowMode());
}

}  // namespace
}  // namespace longbar
