// The stick's glow overlay.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/MaterialAnim.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// A glow overlay on a tint material that a second renderer shares.
struct Overlay {
    // Both objects draw with the same material, but the loop leaves early on the second, which
    // gets a renderer and no animation. The returned MaterialAnim sits on the first.
    MaterialAnim& Make() {
        tint = std::make_shared<eng::Material>();
        tint->SetColor("_TintColor", {1, 0.8f, 0.2f, 1});
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* object = h.engine.CreateGameObject("Glow");
            object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(tint);
            if (i == 1) break;
            auto* animation = object->AddComponent<eng::Animation>();
            // Off, so that the anim_play events counted in the tests come from Glow calls alone.
            animation->playAutomatically = false;
            animation->clips.emplace_back();
            animation->clips.back().SetAsset(
                h.Asset<eng::AnimationClip>("anim/Stick_Glow.clip.json"));
            made = object->AddComponent<MaterialAnim>();
        }
        return *made;
    }
    FinishHarness h;
    std::shared_ptr<eng::Material> tint;
    MaterialAnim* made = nullptr;
};

// The tint starts with alpha 1 and the first frame takes it to 0. Red, green and blue must survive
// both that and ForceAlpha.
TEST(MaterialAnim, StartsInvisibleKeepsTheTintAndForcesAlpha) {
    Overlay f;
    MaterialAnim& glow = f.Make();
    f.h.Frame();
    EXPECT_EQ(f.tint->GetColor("_TintColor"), (eng::Color{1, 0.8f, 0.2f, 0}));
    glow.ForceAlpha(0.4f);
    EXPECT_EQ(f.tint->GetColor("_TintColor"), (eng::Color{1, 0.8f, 0.2f, 0.4f}));
}

TEST(MaterialAnim, TwoPickupsWithinOneGlowPlayOneGlow) {
    Overlay f;
    MaterialAnim& glow = f.Make();
    f.h.Frame();
    glow.Glow();
    f.h.Frames(6);
    EXPECT_GT(f.tint->GetColor("_TintColor").a, 0.3f) << "the clip does not drive the shared tint";
    // Six frames in, the first glow is still playing, so this call must not start another and the
    // count stays at 1.
    glow.Glow();
    EXPECT_EQ(f.h.Count("anim_play"), 1u);
    // Long enough for the clip to run out and fade to 0; after that a new Glow plays again and the
    // count reaches 2.
    f.h.Frames(40);
    EXPECT_NEAR(f.tint->GetColor("_TintColor").a, 0, 1e-3f);
    glow.Glow();
    EXPECT_EQ(f.h.Count("anim_play"), 2u);
}

}  // namespace
}  // namespace longbar
