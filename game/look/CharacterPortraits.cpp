/*
 * Paints character portraits, a lock, borders and button backgrounds from plain shapes, and
 * registers each painter under a sprite name. A portrait is laid out in fractions of a centred
 * square, so it keeps its proportions in any rectangle. Shapes are painted back to front:
 * backdrop, body, head, hair, face, hat, then beard or eye patch. Moving a step changes what
 * covers what.
 */
#include "game/look/CharacterPortraits.h"

#include <algorithm>
#include <string>

#include "engine/render/gl/SpriteRegistry.h"
#include "engine/render/gl/UiPainter.h"
#include "game/look/CharacterStyles.h"

namespace longbar {

namespace {

using eng::Color;
using eng::Vec2;
using eng::gl::UiPainter;
using Hat = CharacterStyle::Hat;
using Hair = CharacterStyle::Hair;
using Extra = CharacterStyle::Extra;

// The authored outfit and skin materials, which the figures read on the
// course and the portraits cannot.
constexpr Color kOutfit{0.92f, 0.22f, 0.28f, 1};
constexpr Color kSkin{0.98f, 0.80f, 0.66f, 1};
constexpr Color kEye{0.08f, 0.08f, 0.1f, 1};

// Multiplies the alpha instead of replacing it, so a colour that is already translucent stays so
// in proportion.
Color Faded(const Color& c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// The cap at 1 matters only for s above 1; the alpha is left alone.
Color Scaled(const Color& c, float s) {
    return {std::min(1.0f, c.r * s), std::min(1.0f, c.g * s), std::min(1.0f, c.b * s), c.a};
}

// A square canvas of side r * 2 centred in the rectangle; u and v run 0..1
// from its bottom-left corner.
struct Square {
    float x0, y0, side;
    // The shorter side sets the scale and the rest becomes equal margins: a 200 by 100 rectangle
    // at x = 10 gives side 100 and x0 = 60.
    Square(float x, float y, float w, float h) {
        side = std::min(w, h);
        x0 = x + (w - side) * 0.5f;
        y0 = y + (h - side) * 0.5f;
    }
    void Rect(UiPainter& p, float u, float v, float w, float h, const Color& c) const {
        p.Rect(x0 + u * side, y0 + v * side, w * side, h * side, c);
    }
    // The corner radius is a fraction of the side as well, so corners keep their shape at every
    // size.
    void Rounded(UiPainter& p, float u, float v, float w, float h, float r, const Color& c) const {
        p.RoundedRect(x0 + u * side, y0 + v * side, w * side, h * side, r * side, c);
    }
    void Tri(UiPainter& p, Vec2 a, Vec2 b, Vec2 c, const Color& color) const {
        auto at = [&](Vec2 q) { return Vec2{x0 + q.x * side, y0 + q.y * side}; };
        p.Triangle(at(a), at(b), at(c), color);
    }
};

void Portrait(const CharacterStyle& s, UiPainter& p, float x, float y, float w, float h,
              const Color& tint) {
    // Only the tint's alpha is used; its red, green and blue do not colour the portrait.
    const float a = tint.a;
    const Square sq(x, y, w, h);
    // Alpha 0 in a style means the colour is not set, and the authored material's colour stands
    // in.
    const Color shirt = Faded(s.shirt.a > 0 ? s.shirt : kOutfit, a);
    const Color skin = Faded(s.skin.a > 0 ? s.skin : kSkin, a);
    const Color hair = Faded(s.hairColor, a), accent = Faded(s.accent.a > 0 ? s.accent : shirt, a);
    // accent2 has no fallback, unlike accent: a style whose hat or extra uses it must set it.
    const Color accent2 = Faded(s.accent2, a), eye = Faded(kEye, a);
    p.Disc(sq.x0 + sq.side * 0.5f, sq.y0 + sq.side * 0.5f, sq.side * 0.48f,
           Faded(Scaled(shirt, 0.45f), a));

    // bulk widens the torso only, about the centre line: at bulk 1 it spans 0.22 to 0.78.
    const float body = 0.56f * s.bulk;
    sq.Rounded(p, 0.5f - body * 0.5f, 0.02f, body, 0.3f, 0.06f, shirt);
    if (s.extra == Extra::Belly) sq.Rect(p, 0.44f, 0.24f, 0.12f, 0.06f, accent2);
    if (s.hat == Hat::KnightHelm) {
        sq.Rect(p, 0.46f, 0.02f, 0.08f, 0.26f, accent2);
        sq.Rect(p, 0.36f, 0.14f, 0.28f, 0.07f, accent2);
    }
    if (s.extra == Extra::Backpack) {
        // The straps follow the torso's edges and overlap them by 0.01, so no gap opens at any
        // bulk.
        sq.Rect(p, 0.5f - body * 0.5f - 0.04f, 0.05f, 0.05f, 0.22f, accent2);
        sq.Rect(p, 0.5f + body * 0.5f - 0.01f, 0.05f, 0.05f, 0.22f, accent2);
    }
    // Runs from 0.28 to 0.34, overlapping the torso's top and the head's bottom, both at 0.32.
    sq.Rect(p, 0.45f, 0.28f, 0.1f, 0.06f, skin);  // neck

    // The head's left, bottom and side. It spans 0.29 to 0.71 across and ends at 0.74; hair, face
    // and hats are placed from these, so a change here moves them along.
    const float hx = 0.29f, hy = 0.32f, hs = 0.42f;
    // The back part of long hair goes under the head, so that it shows 0.04 on either side and
    // hangs 0.14 below. The part over the forehead follows after the head.
    if (s.hair == Hair::Long) sq.Rect(p, hx - 0.04f, hy - 0.14f, hs + 0.08f, hs + 0.12f, hair);
    sq.Rect(p, hx, hy, hs, hs, skin);
    switch (s.hair) {
        case Hair::Short:
            sq.Rect(p, hx - 0.01f, hy + hs - 0.1f, hs + 0.02f, 0.12f, hair);
            break;
        case Hair::Long:
            sq.Rect(p, hx - 0.02f, hy + hs - 0.12f, hs + 0.04f, 0.14f, hair);
            break;
        case Hair::None:
            break;
    }
    // These hats hide the face, so the eyes and smile are left out. Hair is still painted, and the
    // hat then goes over it.
    const bool covered =
        s.hat == Hat::Helmet || s.hat == Hat::KnightHelm || s.hat == Hat::SpaceHelmet;
    // This hat replaces the eyes with one wide band, and the smile with a line in a darker shade
    // of the trousers.
    if (s.hat == Hat::Antenna) {
        sq.Rect(p, hx + 0.05f, hy + 0.2f, hs - 0.1f, 0.08f, accent);
        sq.Rect(p, hx + 0.1f, hy + 0.07f, hs - 0.2f, 0.04f, Faded(Scaled(s.pants, 0.6f), a));
    } else if (!covered) {
        sq.Rect(p, hx + 0.09f, hy + 0.17f, 0.06f, 0.08f, eye);
        sq.Rect(p, hx + hs - 0.15f, hy + 0.17f, 0.06f, 0.08f, eye);
        sq.Rect(p, hx + 0.15f, hy + 0.07f, 0.12f, 0.03f, Faded(Scaled(skin, 0.7f), a));  // smile
    }
    switch (s.hat) {
        case Hat::Cap:
            sq.Rect(p, hx - 0.02f, hy + hs - 0.06f, hs + 0.04f, 0.1f, accent);
            // The peak starts inside the head and ends 0.08 past its right edge, so the cap points
            // right.
            sq.Rect(p, hx + 0.1f, hy + hs - 0.08f, hs - 0.02f, 0.04f, accent);
            break;
        case Hat::Helmet:
            // The shell covers the whole head, so the band and the stripe on top must come after
            // it.
            sq.Rounded(p, hx - 0.05f, hy - 0.04f, hs + 0.1f, hs + 0.1f, 0.08f, accent);
            sq.Rect(p, hx + 0.02f, hy + 0.12f, hs - 0.04f, 0.16f, accent2);
            sq.Rect(p, 0.47f, hy + hs - 0.01f, 0.06f, 0.07f, shirt);
            break;
        case Hat::ChefHat:
            sq.Rect(p, hx, hy + hs - 0.03f, hs, 0.08f, accent);
            sq.Rounded(p, hx - 0.03f, hy + hs + 0.04f, hs + 0.06f, 0.18f, 0.06f, accent);
            break;
        case Hat::KnightHelm:
            sq.Rect(p, hx - 0.04f, hy - 0.03f, hs + 0.08f, hs + 0.08f, accent);
            sq.Rect(p, hx + 0.06f, hy + 0.2f, hs - 0.12f, 0.04f, eye);
            sq.Rect(p, 0.47f, hy + hs + 0.05f, 0.06f, 0.12f, accent2);
            break;
        case Hat::SpaceHelmet:
            // Square has no disc helper, so the centre and radius are converted to pixels by hand
            // here.
            p.Disc(sq.x0 + sq.side * 0.5f, sq.y0 + sq.side * (hy + hs * 0.5f), sq.side * 0.29f,
                   accent);
            sq.Rounded(p, hx + 0.02f, hy + 0.08f, hs - 0.04f, hs - 0.16f, 0.08f,
                       Faded(Color{0.15f, 0.45f, 0.9f, 1}, a));
            break;
        case Hat::Tricorn:
            sq.Tri(p, {hx - 0.1f, hy + hs - 0.04f}, {hx + hs + 0.1f, hy + hs - 0.04f},
                   {0.5f, hy + hs + 0.2f}, accent);
            sq.Rect(p, 0.46f, hy + hs + 0.03f, 0.08f, 0.06f, Faded(Color{1, 1, 1, 1}, a));
            break;
        case Hat::WizardHat:
            sq.Rect(p, hx - 0.08f, hy + hs - 0.04f, hs + 0.16f, 0.06f, accent);
            // The tip sits at 0.56, not 0.5, so the hat leans a little to the right.
            sq.Tri(p, {hx, hy + hs}, {hx + hs, hy + hs}, {0.56f, 0.98f}, accent);
            sq.Rect(p, 0.47f, hy + hs + 0.08f, 0.06f, 0.06f, accent2);
            break;
        case Hat::Antenna:
            // The stalk ends at 0.84 and the ball, centred at 0.86 with radius 0.035, overlaps its
            // end.
            sq.Rect(p, 0.49f, hy + hs, 0.02f, 0.1f, hair);
            p.Disc(sq.x0 + sq.side * 0.5f, sq.y0 + sq.side * (hy + hs + 0.12f), sq.side * 0.035f,
                   accent2);
            break;
        case Hat::None:
            break;
    }
    // The beard points down from 0.42 to 0.14, over the neck and chest, and covers the smile.
    if (s.extra == Extra::Beard) {
        sq.Tri(p, {hx, hy + 0.1f}, {hx + hs, hy + 0.1f}, {0.5f, hy - 0.18f}, hair);
    } else if (s.extra == Extra::EyePatch) {
        // Larger than the right eye on every side, so the eye beneath it does not show; the thin
        // triangle is the strap.
        sq.Rect(p, hx + hs - 0.17f, hy + 0.15f, 0.1f, 0.11f, eye);
        sq.Tri(p, {hx, hy + 0.3f}, {hx + 0.03f, hy + 0.33f}, {hx + hs, hy + 0.2f}, eye);
    }
}

void Lock(UiPainter& p, float x, float y, float w, float h, const Color& tint) {
    const Square sq(x, y, w, h);
    const Color body = Faded(Color{0.55f, 0.6f, 0.72f, 1}, tint.a);
    const Color dark = Faded(Color{0.1f, 0.12f, 0.22f, 1}, tint.a);
    // The shackle is a rounded shape with a smaller dark one on top, which leaves an arch 0.09
    // thick. The case comes next and hides its lower ends. The opening is painted dark, not cut
    // out.
    sq.Rounded(p, 0.24f, 0.52f, 0.52f, 0.34f, 0.2f, body);
    sq.Rounded(p, 0.33f, 0.52f, 0.34f, 0.25f, 0.14f, dark);
    sq.Rounded(p, 0.18f, 0.14f, 0.64f, 0.46f, 0.08f, body);
    p.Disc(sq.x0 + sq.side * 0.5f, sq.y0 + sq.side * 0.4f, sq.side * 0.06f, dark);
    sq.Rect(p, 0.475f, 0.24f, 0.05f, 0.14f, dark);
}

void Frame(UiPainter& p, float x, float y, float w, float h, const Color& ring, const Color& fill,
           float thick) {
    // The fill's radius shrinks by the thickness so that the ring stays even around the corners: a
    // short side of 100 with thick 6 gives 18 outside and 12 inside. The floor of 0 covers a ring
    // thicker than the radius.
    const float r = std::min(w, h) * 0.18f;
    p.RoundedRect(x, y, w, h, r, ring);
    p.RoundedRect(x + thick, y + thick, w - thick * 2, h - thick * 2, std::max(0.0f, r - thick),
                  fill);
}

}  // namespace

void RegisterCharacterPortraits(eng::gl::SpriteRegistry& sprites) {
    for (const CharacterStyle& style : CharacterStyles::All()) {
        // The painter keeps a reference to the style, so the list behind CharacterStyles::All()
        // must outlive the registered sprites.
        sprites.Register("portrait_" + std::string(style.mesh),
                         [&style](UiPainter& p, float x, float y, float w, float h,
                                  const Color& c) { Portrait(style, p, x, y, w, h, c); });
    }
    sprites.Register("lock", Lock);
    sprites.Register("border_on",
                     [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
                         // The colours are fixed and only the caller's alpha is applied. This ring
                         // is twice as thick as the one of "border_off": 6 against 3 on a short
                         // side of 100.
                         Frame(p, x, y, w, h, Faded(Color{1, 0.8f, 0.22f, 1}, c.a),
                               Faded(Color{0.24f, 0.32f, 0.62f, 1}, c.a), std::min(w, h) * 0.06f);
                     });
    sprites.Register("border_off",
                     [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
                         Frame(p, x, y, w, h, Faded(Color{0.2f, 0.26f, 0.5f, 1}, c.a),
                               Faded(Color{0.17f, 0.22f, 0.44f, 1}, c.a), std::min(w, h) * 0.03f);
                     });
    sprites.Register("buy_on",
                     [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
                         // Shares its shape with "buy_off", so swapping the two sprites changes
                         // the colour but not the outline.
                         p.RoundedRect(x, y, w, h, std::min(w, h) * 0.35f,
                                       Faded(Color{0.22f, 0.74f, 0.42f, 1}, c.a));
                     });
    sprites.Register("buy_off", [](UiPainter& p, float x, float y, float w, float h,
                                   const Color& c) {
        p.RoundedRect(x, y, w, h, std::min(w, h) * 0.35f, Faded(Color{0.4f, 0.43f, 0.5f, 1}, c.a));
    });
}

}  // namespace longbar
