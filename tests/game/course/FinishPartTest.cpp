// A finish tile's blink: its own material flashes towards white and comes
// back to the authored colour.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/FinishPart.h"
#include "tests/support/FinishHarness.h"

namespace longbar {
namespace {

using testing::FinishHarness;

// Red, green and blue are all below 1, so a flash towards white has room to raise each of them.
constexpr eng::Color kBase{0.2f, 0.4f, 0.6f, 1};

// A tile whose authored material is shared with a neighbour.
struct SharedTile {
    // Builds two tiles on one material and returns the first. The second is there only so that the
    // material really is shared; both get the same duration and curve.
    FinishPart& Tile(float duration, eng::AnimationCurve curve) {
        shared = std::make_shared<eng::Material>();
        shared->SetColor("_Color", kBase);
        FinishPart* made = nullptr;
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* tile = h.engine.CreateGameObject("Tile");
            tile->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(shared);
            auto* part = tile->AddComponent<FinishPart>();
            part->Index = 5 + i;
            part->Duration = duration;
            part->Curve = curve;
            if (!made) made = part;
        }
        return *made;
    }
    FinishHarness h;
    std::shared_ptr<eng::Material> shared;
};

TEST(FinishPart, FlashesItsOwnMaterialAndRestoresTheBaseColour) {
    SharedTile f;
    // The curve falls from 1 to 0 over the same 0.25 s as the duration, so the tile is brightest
    // at the start and has faded out by the end.
    FinishPart& tile = f.Tile(0.25f, eng::AnimationCurve::Linear(0, 1, 0.25f, 0));
    f.h.Frame();
    tile.Glow();
    f.h.Frame();
    // Mat is the tile's own copy, so it must brighten while the shared material, read below, keeps
    // kBase.
    const eng::Color lit = tile.Mat->GetColor("_Color");
    EXPECT_GT(lit.r, kBase.r);
    EXPECT_LE(lit.r, 1.0f);
    EXPECT_EQ(f.shared->GetColor("_Color"), kBase) << "the flash leaked into the shared material";
    f.h.Frames(30);
    EXPECT_EQ(tile.Mat->GetColor("_Color"), kBase);
    EXPECT_EQ(f.h.Count("tile_blink_end"), 1u);
}

TEST(FinishPart, SecondGlowDuringAFlashStillEndsOnTheBaseColour) {
    SharedTile f;
    // A constant 0.7 keeps the tile lit for the whole flash. The second Glow therefore starts from
    // a brightened colour, and a tile that took that as its base would never return to kBase.
    FinishPart& tile = f.Tile(0.5f, eng::AnimationCurve::Constant(0, 1, 0.7f));
    f.h.Frame();
    tile.Glow();
    f.h.Frames(5);
    tile.Glow();
    f.h.Frames(60);
    EXPECT_EQ(tile.Mat->GetColor("_Color"), kBase);
}

TEST(FinishPart, ZeroDurationRestoresAtOnceAndShowsNothing) {
    SharedTile f;
    FinishPart& tile = f.Tile(0, eng::AnimationCurve::Constant(0, 1, 1));
    f.h.Frame();
    tile.Glow();
    // No frame runs after Glow, so the restore and its end event must both happen inside the call.
    EXPECT_EQ(tile.Mat->GetColor("_Color"), kBase);
    EXPECT_EQ(f.h.Count("tile_blink_end"), 1u);
}

// A curve above 1 gives pure white, below 0 the base colour, never beyond.
TEST(FinishPart, CurveIsClampedToWhiteAndBase) {
    struct Case {
        float value;
        eng::Color expected;
    };
    // 2.5 and 1 must both give white and -3 the base colour. The value 1 checks that the limit
    // itself is reached and not just cut off near it.
    for (const Case c : {Case{2.5f, {1, 1, 1, 1}}, Case{-3, kBase}, Case{1, {1, 1, 1, 1}}}) {
        FinishHarness h;
        auto material = std::make_shared<eng::Material>();
        material->SetColor("_Color", kBase);
        eng::GameObject* object = h.engine.CreateGameObject("Tile");
        object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
        auto* tile = object->AddComponent<FinishPart>();
        // The duration is long enough for the flash to be still running one frame after Glow; once
        // it ended, the tile would show kBase whatever the curve says.
        tile->Duration = 1;
        tile->Curve = eng::AnimationCurve::Constant(0, 1, c.value);
        h.Frame();
        tile->Glow();
        h.Frame();
        EXPECT_EQ(tile->Mat->GetColor("_Color"), c.expected) << "curve value " << c.value;
    }
}

}  // namespace
}  // namespace longbar
