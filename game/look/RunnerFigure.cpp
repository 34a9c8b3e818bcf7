/*
 * Turns a request to draw a character into a list of coloured boxes. The callbacks that Register
 * installs gather the limb frames in world space, choose a style and read two colours from the
 * renderer's materials, then Build appends the boxes. Placement is settled before Build runs, so
 * Build works only in each limb's own axes, with +z towards the face and +y up. Nothing is kept
 * between calls: the box list is the sole output, and it is added to, not cleared.
 */
#include "game/look/RunnerFigure.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/PoseRegistry.h"
#include "game/look/CharacterStyles.h"
#include "game/runner/CharacterLook.h"
#include "game/runner/LimbRig.h"

namespace longbar {

using eng::Color;
using eng::Mat4;
using eng::Vec3;
using eng::Vec4;
using eng::gl::Instance;
using Limb = RunnerPose::Limb;

namespace {

// The shade scales red, green and blue only; alpha passes through unchanged.
Vec4 V(const Color& c, float shade = 1) {
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

// The centre and size are measured in the axes of `m`, so a hat placed in head space tilts and
// turns with the head.
void Box(std::vector<Instance>& out, const Mat4& m, const Vec3& centre, const Vec3& size,
         const Vec4& color) {
    // The scale acts first and the move second, so the size does not stretch the offset. In the
    // other order a centre of 0.2 with a size of 0.5 would land at 0.1.
    Mat4 box = glm::scale(glm::translate(m, centre), size);
    out.push_back({box, color, {0, 0, 1, 1}});
}

constexpr Color kDefaultSkin{1.0f, 0.8f, 0.64f, 1};

// The fallback is used only when the renderer has no material for the slot.
Color MainColorAt(const eng::Renderer& r, size_t slot, const Color& fallback) {
    const eng::Material* m = r.MaterialAt(slot);
    return m ? m->GetMainColor() : fallback;
}

// The limbs in the world: where the body's rig has their objects, else posed
// from the request.
RunnerPose::Frames LimbsOf(const eng::gl::FigureRequest& request, std::string_view fallback) {
    // The rig is looked for on the renderer's own object. Without one, each limb takes the posed
    // path below.
    const auto* rig = request.renderer.gameObject().GetComponent<LimbRig>();
    RunnerPose::Frames limbs;
    RunnerPose::Frames posed;
    bool placed = false;
    for (size_t i = 0; i < limbs.size(); ++i) {
        if (const eng::Transform* t = rig ? rig->LimbAt(static_cast<Limb>(i)) : nullptr) {
            // A rig limb's matrix is already in the world, so the request's root must not be
            // applied to it again.
            limbs[i] = t->LocalToWorldMatrix();
            continue;
        }
        // The pose is worked out at most once, when the first missing limb turns up; a body with a
        // complete rig never pays for it.
        if (!placed) {
            RunnerPose::Place(RunnerPose::Of(request.animator, fallback), request.time, posed);
            placed = true;
        }
        // Posed frames are relative to the body, so the root carries them into the world and both
        // kinds of limb end up in the same space.
        limbs[i] = request.root * posed[i];
    }
    return limbs;
}

// The whole figure `height` times as tall, about the body's feet.
void Stretch(RunnerPose::Frames& limbs, const Mat4& root, float height) {
    // Exactly 1 means the authored size, which also skips the matrix inverse.
    if (height == 1) return;
    // Read from right to left: into the body's space, scaled about its origin, back to the world.
    // With a height of 1.2, a limb 1.5 above the feet moves to 1.8, and because the scale stays in
    // the limb's matrix, its boxes and accessories grow by the same factor.
    const Mat4 about = root * glm::scale(Mat4(1), Vec3(height)) * glm::inverse(root);
    for (Mat4& limb : limbs) limb = about * limb;
}

}  // namespace

void RunnerFigure::Register(eng::gl::PoseRegistry& poses) {
    poses.SetDefault([](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
        // CharacterLook hands these models their materials the other way
        // round, so that the outfit lands in the second slot for them.
        const bool swapped = CharacterLook::SwapsMaterials(request.mesh);
        const CharacterStyle& style = CharacterStyles::Of(request.mesh);
        RunnerPose::Frames limbs = LimbsOf(request, request.poseState);
        // This has to come before Build, which takes the frames as final and does not look at the
        // style's height.
        Stretch(limbs, request.root, style.height);
        Build(limbs, style, MainColorAt(request.renderer, swapped ? 1 : 0, Color{0.2f, 0.5f, 1, 1}),
              MainColorAt(request.renderer, swapped ? 0 : 1, kDefaultSkin), boxes);
    });
    poses.Register("Character",
                   [](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
                       // This figure wears the first style in the list at its unstretched size,
                       // and its materials are read in plain order without the swap check.
                       Build(LimbsOf(request, "Run"), CharacterStyles::All()[0],
                             MainColorAt(request.renderer, 0, Color{}),
                             MainColorAt(request.renderer, 1, kDefaultSkin), boxes);
                   });
}

void RunnerFigure::Build(const RunnerPose::Frames& limbs, const CharacterStyle& style,
                         const Color& outfit, const Color& skin, std::vector<Instance>& out) {
    // An alpha of 0 in a style colour means "not set": the shirt then takes the outfit material's
    // colour. Skin follows the same rule with the skin material, and an unset accent takes the
    // shirt colour just settled here. Trousers, shoes, hair and the second accent have no such
    // fallback.
    const Color shirtColor = style.shirt.a > 0 ? style.shirt : outfit;
    const Vec4 shirt = V(shirtColor), pants = V(style.pants), shoe = V(style.shoe);
    const Vec4 skinC = V(style.skin.a > 0 ? style.skin : skin), hair = V(style.hairColor);
    const Vec4 accent = V(style.accent.a > 0 ? style.accent : shirtColor),
               accent2 = V(style.accent2);
    const Vec4 eye(0.08f, 0.08f, 0.1f, 1);
    const float bulk = style.bulk;
    // The enum's value is the index into the frames, so the two orders must stay in step.
    auto at = [&](Limb limb) -> const Mat4& { return limbs[static_cast<size_t>(limb)]; };
    auto plain = [&](Limb limb, const Vec4& color, float widen = 1) {
        // Widening leaves the length along y alone, so a bulky limb still meets its neighbours at
        // the joints.
        const Vec3 size = RunnerPose::Shape(limb).size;
        Box(out, at(limb), Vec3(0), {size.x * widen, size.y, size.z * widen}, color);
    };
    // A hand or a shoe just past the lower end of the limb's box.
    auto end = [&](Limb limb, const Vec3& beyond, const Vec3& size, const Vec4& color) {
        // A limb's box is centred on its frame, so its lower end lies half a length down. For a
        // limb 0.4 long and a `beyond` of -0.04, the added box is centred at -0.24.
        const float half = RunnerPose::Shape(limb).size.y * 0.5f;
        Box(out, at(limb), beyond - Vec3(0, half, 0), size, color);
    };

    plain(Limb::Hips, pants, bulk);
    for (auto [upper, lower] : {std::pair{Limb::UpperLegL, Limb::LowerLegL},
                                std::pair{Limb::UpperLegR, Limb::LowerLegR}}) {
        // Shoes are sized from the upper leg's thickness with bulk included, so they keep pace
        // with the build. A thickness of 0.2 gives a shoe 0.21 wide and 0.34 long, shifted 0.05
        // forward so that it sticks out at the toes.
        const float thick = RunnerPose::Shape(upper).size.x * bulk;
        plain(upper, pants, bulk);
        plain(lower, pants, bulk);
        end(lower, {0, -0.04f, 0.05f}, {thick * 1.05f, 0.09f, thick * 1.7f}, shoe);
    }
    plain(Limb::Chest, shirt, bulk);
    for (auto [upper, lower] : {std::pair{Limb::UpperArmL, Limb::LowerArmL},
                                std::pair{Limb::UpperArmR, Limb::LowerArmR}}) {
        const float thick = RunnerPose::Shape(upper).size.x * bulk;
        plain(upper, shirt, bulk);
        // Covered arms for the suits, bare forearms for the rest.
        const bool sleeve = style.hat == CharacterStyle::Hat::SpaceHelmet ||
                            style.hat == CharacterStyle::Hat::KnightHelm ||
                            style.hat == CharacterStyle::Hat::Helmet ||
                            style.hat == CharacterStyle::Hat::WizardHat;
        plain(lower, sleeve ? shirt : skinC, bulk);
        // Hands stay skin-coloured even when the forearm is sleeved.
        end(lower, {0, -0.05f, 0}, {thick * 1.1f, 0.11f, thick * 1.1f}, skinC);
    }

    const Mat4& chest = at(Limb::Chest);
    const Mat4& hips = at(Limb::Hips);
    // Only the extras worn on the body are handled here. The beard and the eye patch fall to the
    // default and are added at the end, in head space.
    switch (style.extra) {
        case CharacterStyle::Extra::Backpack:
            Box(out, chest, {0, 0.02f, -0.2f}, {0.36f, 0.42f, 0.16f}, accent);
            Box(out, chest, {0, 0.12f, -0.29f}, {0.2f, 0.08f, 0.03f}, accent2);
            break;
        case CharacterStyle::Extra::Skirt:
            Box(out, hips, {0, -0.1f, 0}, {0.46f, 0.2f, 0.32f}, accent);
            break;
        case CharacterStyle::Extra::Belly:
            Box(out, chest, {0, -0.12f, 0.14f}, {0.4f, 0.26f, 0.1f}, accent);
            Box(out, chest, {0, 0.2f, 0.14f}, {0.2f, 0.06f, 0.04f}, accent2);  // scarf
            break;
        default:
            break;
    }
    // The tabard depends on the helmet, not on the extra, so it can appear together with any of
    // the extras above.
    if (style.hat == CharacterStyle::Hat::KnightHelm) {
        Box(out, chest, {0, 0.02f, 0.135f}, {0.12f, 0.36f, 0.02f}, accent2);  // tabard cross
        Box(out, chest, {0, 0.08f, 0.135f}, {0.3f, 0.1f, 0.02f}, accent2);
    }

    const Mat4& head = at(Limb::Head);
    Box(out, head, {0, -0.18f, 0}, {0.12f, 0.1f, 0.12f}, skinC);  // neck
    // The head takes no bulk: hair, hats and eyes have fixed sizes and would no longer fit a
    // widened head.
    plain(Limb::Head, skinC);
    switch (style.hair) {
        case CharacterStyle::Hair::Short:
            Box(out, head, {0, 0.16f, -0.02f}, {0.34f, 0.08f, 0.32f}, hair);
            Box(out, head, {0, 0.06f, -0.15f}, {0.34f, 0.2f, 0.06f}, hair);
            break;
        case CharacterStyle::Hair::Long:
            Box(out, head, {0, 0.16f, -0.02f}, {0.36f, 0.09f, 0.34f}, hair);
            // The back panel runs from 0.17 above the head's centre to 0.33 below it, which brings
            // the hair down past the neck; the two side panels frame the face.
            Box(out, head, {0, -0.08f, -0.16f}, {0.36f, 0.5f, 0.07f}, hair);
            Box(out, head, {-0.17f, -0.02f, -0.02f}, {0.05f, 0.34f, 0.28f}, hair);
            Box(out, head, {0.17f, -0.02f, -0.02f}, {0.05f, 0.34f, 0.28f}, hair);
            break;
        case CharacterStyle::Hair::None:
            break;
    }
    // These three shells reach at least 0.19 forward, while the eyes end at 0.16, so eyes would be
    // buried inside them and are left out.
    const bool covered = style.hat == CharacterStyle::Hat::Helmet ||
                         style.hat == CharacterStyle::Hat::KnightHelm ||
                         style.hat == CharacterStyle::Hat::SpaceHelmet;
    if (style.hat == CharacterStyle::Hat::Antenna) {
        // A visor strip of light instead of two eyes.
        Box(out, head, {0, 0.03f, 0.155f}, {0.26f, 0.07f, 0.02f}, accent);
    } else if (!covered) {
        Box(out, head, {-0.07f, 0.02f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
        Box(out, head, {0.07f, 0.02f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
    }
    // Face details sit slightly proud of the shell behind them so that they show. The Helmet's
    // shell ends at 0.19 and its visor at 0.20; a detail moved back by more than that margin would
    // vanish into the shell.
    switch (style.hat) {
        case CharacterStyle::Hat::Cap:
            Box(out, head, {0, 0.19f, 0}, {0.35f, 0.08f, 0.33f}, accent);
            Box(out, head, {0, 0.165f, 0.2f}, {0.3f, 0.03f, 0.14f}, accent);
            break;
        case CharacterStyle::Hat::Helmet:
            Box(out, head, {0, 0.02f, -0.01f}, {0.42f, 0.42f, 0.4f}, accent);
            Box(out, head, {0, 0.03f, 0.19f}, {0.34f, 0.14f, 0.02f}, accent2);
            Box(out, head, {0, 0.23f, 0}, {0.06f, 0.04f, 0.42f}, V(shirtColor));  // stripe
            break;
        case CharacterStyle::Hat::ChefHat:
            // The three tiers overlap a little in height (0.16 to 0.24, 0.23 to 0.49, 0.47 to
            // 0.57), so no gap opens between them.
            Box(out, head, {0, 0.2f, 0}, {0.36f, 0.08f, 0.34f}, accent);
            Box(out, head, {0, 0.36f, 0}, {0.3f, 0.26f, 0.28f}, accent);
            Box(out, head, {0, 0.52f, 0}, {0.4f, 0.1f, 0.38f}, accent);
            break;
        case CharacterStyle::Hat::KnightHelm:
            Box(out, head, {0, 0.02f, 0}, {0.4f, 0.42f, 0.38f}, accent);
            Box(out, head, {0, 0.04f, 0.195f}, {0.3f, 0.04f, 0.02f}, eye);     // eye slit
            Box(out, head, {0, 0.32f, -0.04f}, {0.06f, 0.2f, 0.3f}, accent2);  // plume
            break;
        case CharacterStyle::Hat::SpaceHelmet:
            Box(out, head, {0, 0.02f, 0}, {0.5f, 0.5f, 0.48f}, accent);
            // The visor's blue is fixed and does not follow the style's colours.
            Box(out, head, {0, 0.03f, 0.245f}, {0.36f, 0.28f, 0.02f}, Vec4(0.15f, 0.45f, 0.9f, 1));
            break;
        case CharacterStyle::Hat::Tricorn:
            Box(out, head, {0, 0.2f, 0}, {0.52f, 0.06f, 0.4f}, accent);
            Box(out, head, {0, 0.28f, 0}, {0.32f, 0.12f, 0.28f}, accent);
            Box(out, head, {0, 0.24f, 0.19f}, {0.12f, 0.08f, 0.02f}, V(Color{1, 1, 1, 1}));
            break;
        case CharacterStyle::Hat::WizardHat:
            // Each tier is narrower than the one below and overlaps it slightly, and the upper two
            // step back by 0.02 and 0.05, which bends the tip backwards.
            Box(out, head, {0, 0.2f, 0}, {0.56f, 0.05f, 0.52f}, accent);
            Box(out, head, {0, 0.32f, 0}, {0.3f, 0.2f, 0.3f}, accent);
            Box(out, head, {0, 0.5f, -0.02f}, {0.18f, 0.18f, 0.18f}, accent);
            Box(out, head, {0, 0.64f, -0.05f}, {0.08f, 0.12f, 0.08f}, accent);
            Box(out, head, {0, 0.26f, 0.155f}, {0.1f, 0.1f, 0.02f}, accent2);  // star
            break;
        case CharacterStyle::Hat::Antenna:
            // The mast borrows the hair colour and the side bolts the trouser colour, so changing
            // either in a style recolours these parts too.
            Box(out, head, {0, 0.24f, 0}, {0.04f, 0.16f, 0.04f}, V(style.hairColor));
            Box(out, head, {0, 0.34f, 0}, {0.08f, 0.08f, 0.08f}, accent2);
            Box(out, head, {-0.19f, 0, 0}, {0.06f, 0.12f, 0.12f}, V(style.pants));  // bolts
            Box(out, head, {0.19f, 0, 0}, {0.06f, 0.12f, 0.12f}, V(style.pants));
            break;
        case CharacterStyle::Hat::None:
            break;
    }
    // Beard and stubble use the hair colour even when the style's hair is None, so a bald
    // character still needs that colour set.
    if (style.extra == CharacterStyle::Extra::Beard) {
        Box(out, head, {0, -0.16f, 0.1f}, {0.3f, 0.28f, 0.14f}, hair);
    } else if (style.extra == CharacterStyle::Extra::EyePatch) {
        // The patch covers the eye on the +x side: its front is at 0.168 against the eye's 0.16.
        // The strap ends at 0.1635, between the two, so it passes behind the patch.
        Box(out, head, {0.07f, 0.02f, 0.158f}, {0.09f, 0.09f, 0.02f}, eye);
        Box(out, head, {0, 0.06f, 0.156f}, {0.34f, 0.025f, 0.015f}, eye);  // strap
        Box(out, head, {0, -0.11f, 0.12f}, {0.26f, 0.1f, 0.08f}, hair);    // stubble
    }
}

}  // namespace longbar
