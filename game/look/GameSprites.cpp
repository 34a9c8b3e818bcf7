/*
 * Draws the interface icons as flat triangles, discs and rectangles. Most icons map their shapes
 * through Box, from a unit square to the rectangle they are given, and build on the shared Line
 * and Arc; gem and star use Fan, which does its own centring. The tint colours the whole icon,
 * except for the strike's and the rainbow's own colours, which take only its alpha. Shapes are
 * painted back to front, so the order of calls within an icon matters. RegisterGameSprites binds
 * the functions to their names.
 */
#include "game/look/GameSprites.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/gl/SpriteRegistry.h"
#include "engine/render/gl/UiPainter.h"

namespace longbar {

namespace {

using eng::Color;
using eng::Vec2;
using eng::gl::UiPainter;

constexpr float kTau = 6.2831853f;
const Color kStrike{0.95f, 0.28f, 0.28f, 1};

// The square of side min(w, h) centred in the rectangle: icons keep their
// shape in any box. Points are given in its unit space, -1..1 on both axes.
struct Box {
    float cx, cy, r;
    // The smaller side sets the scale: a 60 by 40 box at the origin gives centre (30, 20) and r
    // 20, so the unit point (1, 1) lands on (50, 40) and 10 stays free at left and right.
    Box(float x, float y, float w, float h)
        : cx(x + w * 0.5f), cy(y + h * 0.5f), r(std::min(w, h) * 0.5f) {}
    Vec2 operator()(float u, float v) const { return {cx + u * r, cy + v * r}; }
};

Color Scaled(const Color& c, float s) {
    // Caps only the upper end, so a factor above 1 can wash a colour out towards white; alpha is
    // left as it is.
    return {std::min(1.0f, c.r * s), std::min(1.0f, c.g * s), std::min(1.0f, c.b * s), c.a};
}

Color WithAlpha(const Color& c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// A thick segment from a to b (unit space), `width` across.
void Line(UiPainter& p, const Box& b, Vec2 from, Vec2 to, float width, const Color& c) {
    const Vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A segment without length has no direction, and the division below would yield NaN corners.
    if (len <= 0) return;
    // The normal, scaled to half the width. From (0, 0) to (1, 0) at width 0.2 it is (0, 0.1), so
    // the corners lie 0.1 above and below the line. The ends are cut square at the two points,
    // without caps.
    const Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    const Vec2 a = b(from.x + n.x, from.y + n.y), bb = b(from.x - n.x, from.y - n.y);
    const Vec2 cc = b(to.x - n.x, to.y - n.y), dd = b(to.x + n.x, to.y + n.y);
    p.Triangle(a, bb, cc, c);
    p.Triangle(a, cc, dd, c);
}

// A band between radii r0 and r1 from angle a0 to a1 (radians,
// counter-clockwise from three o'clock), centred at (u, v).
void Arc(UiPainter& p, const Box& b, Vec2 centre, float r0, float r1, float a0, float a1,
         const Color& c) {
    // Forty segments make a full turn and shorter arcs get their share: a half turn gets 20, a
    // sound wave of 1.8 radians gets 11. At least four keep a very short arc curved.
    const int segments = std::max(4, static_cast<int>(std::abs(a1 - a0) / kTau * 40));
    for (int i = 0; i < segments; ++i) {
        const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        // The same formula as t0 with i + 1, so neighbouring segments share their edge exactly and
        // no crack opens between them.
        const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec2 i0 = b(centre.x + std::cos(t0) * r0, centre.y + std::sin(t0) * r0);
        const Vec2 o0 = b(centre.x + std::cos(t0) * r1, centre.y + std::sin(t0) * r1);
        const Vec2 i1 = b(centre.x + std::cos(t1) * r0, centre.y + std::sin(t1) * r0);
        const Vec2 o1 = b(centre.x + std::cos(t1) * r1, centre.y + std::sin(t1) * r1);
        p.Triangle(i0, o0, o1, c);
        p.Triangle(i0, o1, i1, c);
    }
}

void Strike(UiPainter& p, const Box& b, const Color& c) {
    const Color dark{0.08f, 0.1f, 0.2f, c.a};
    // The dark band goes first, wider and slightly longer, and so leaves a rim of 0.07 on each
    // side of the red one that sets it off from the icon. Its outermost corners reach about 0.97,
    // still inside the unit square.
    Line(p, b, {-0.85f, -0.85f}, {0.85f, 0.85f}, 0.34f, dark);
    Line(p, b, {-0.8f, -0.8f}, {0.8f, 0.8f}, 0.2f, WithAlpha(kStrike, c.a));
}

// A fan of triangles around the centre of the rectangle, `points` tips on
// radius r alternating with `inner` * r, starting at twelve o'clock; every
// second pair of triangles is shaded by `shade`.
void Fan(UiPainter& p, float x, float y, float w, float h, const Color& c, int points, float inner,
         float shade) {
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, r = std::min(w, h) * 0.5f;
    const int corners = points * 2;
    auto corner = [&](int k) {
        // The added quarter turn puts corner 0 at the top. Corner number `corners` is a full turn
        // later and, as that count is even, a tip again, so the last triangle closes the fan.
        float a = kTau * static_cast<float>(k) / static_cast<float>(corners) + 1.5707963f;
        float rr = r * (k % 2 ? inner : 1.0f);
        return Vec2(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    };
    for (int i = 0; i < corners; ++i) {
        // Triangles 0 and 1 are plain, 2 and 3 shaded, and so on. The pattern closes evenly only
        // for an even number of points; with five, the last pair and the first are both plain,
        // which does not show in the star because its shade is 1.
        const float s = (i % 4 < 2) ? 1.0f : shade;
        p.Triangle({cx, cy}, corner(i), corner(i + 1), {c.r * s, c.g * s, c.b * s, c.a});
    }
}

void GemIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    // At 0.93 the inner corners are nearly as far out as the tips, so the outline reads as a
    // rounded stone, not a star.
    Fan(p, x, y, w, h, c, 6, 0.93f, 0.8f);
    const float r = std::min(w, h) * 0.5f;
    p.Disc(x + w * 0.5f, y + h * 0.5f + r * 0.1f, r * 0.35f,
           {std::min(1.0f, c.r + 0.35f), std::min(1.0f, c.g + 0.35f), std::min(1.0f, c.b + 0.35f),
            c.a});
}

void StarIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Fan(p, x, y, w, h, c, 5, 0.45f, 1.0f);
}

void GearIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    // The hole is simply left undrawn inside 0.3, so whatever lies behind the icon shows through
    // it.
    Arc(p, b, {0, 0}, 0.3f, 0.72f, 0, kTau, c);
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = kTau * static_cast<float>(i) / kTeeth;
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Teeth start at 0.6, inside the ring's outer edge of 0.72, so no gap shows at their
        // roots.
        Line(p, b, {dir.x * 0.6f, dir.y * 0.6f}, {dir.x * 0.98f, dir.y * 0.98f}, 0.3f, c);
    }
}

void Phone(UiPainter& p, const Box& b, const Color& c) {
    const Vec2 lo = b(-0.32f, -0.62f), hi = b(0.32f, 0.62f);
    // The painter takes a corner and a size in its own units, hence the differences of mapped
    // points and the radius scaled by b.r.
    p.RoundedRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, b.r * 0.14f, c);
    const Vec2 slo = b(-0.22f, -0.42f), shi = b(0.22f, 0.48f);
    p.RoundedRect(slo.x, slo.y, shi.x - slo.x, shi.y - slo.y, b.r * 0.05f, Scaled(c, 0.45f));
    for (const float side : {-1.0f, 1.0f}) {
        Line(p, b, {side * 0.5f, -0.28f}, {side * 0.5f, 0.28f}, 0.11f, c);
        // The outer bars are shorter than the inner ones, so the shaking seems to fade with
        // distance.
        Line(p, b, {side * 0.72f, -0.16f}, {side * 0.72f, 0.16f}, 0.11f, c);
    }
}

void VibrateIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Phone(p, Box(x, y, w, h), c);
}

void VibrateOffIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    // Only the phone is dimmed; the strike gets the full tint and stands out. The other "off"
    // icons do the same.
    Phone(p, b, WithAlpha(c, 0.6f));
    Strike(p, b, c);
}

void Speaker(UiPainter& p, const Box& b, const Color& c, bool waves) {
    const Vec2 lo = b(-0.78f, -0.25f), hi = b(-0.4f, 0.25f);
    p.Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, c);
    // The cone starts at -0.45, a little inside the block that ends at -0.4, so no seam shows
    // between them.
    p.Triangle(b(-0.45f, -0.25f), b(0.05f, -0.65f), b(0.05f, 0.65f), c);
    p.Triangle(b(-0.45f, -0.25f), b(0.05f, 0.65f), b(-0.45f, 0.25f), c);
    if (!waves) return;
    // Both waves are centred on the cone's mouth at 0.05 and open about 52 degrees up and down.
    Arc(p, b, {0.05f, 0}, 0.3f, 0.42f, -0.9f, 0.9f, c);
    Arc(p, b, {0.05f, 0}, 0.58f, 0.7f, -0.9f, 0.9f, c);
}

void SoundIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Speaker(p, Box(x, y, w, h), c, true);
}

void SoundOffIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    Speaker(p, b, WithAlpha(c, 0.6f), true);
    Strike(p, b, c);
}

void Notes(UiPainter& p, const Box& b, const Color& c) {
    for (const Vec2 head : {Vec2{-0.42f, -0.5f}, Vec2{0.48f, -0.36f}}) {
        const Vec2 centre = b(head.x, head.y);
        p.Disc(centre.x, centre.y, b.r * 0.24f, c);
        Line(p, b, {head.x + 0.2f, head.y}, {head.x + 0.2f, head.y + 0.95f}, 0.1f, c);
    }
    // The beam's ends are the stem tops: -0.42 + 0.2 = -0.22 and -0.5 + 0.95 = 0.45 for the left
    // note, 0.68 and 0.59 for the right. Moving a head or changing the stem length means moving
    // the beam too.
    Line(p, b, {-0.22f, 0.45f}, {0.68f, 0.59f}, 0.24f, c);
}

void MusicIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Notes(p, Box(x, y, w, h), c);
}

void MusicOffIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    Notes(p, b, WithAlpha(c, 0.6f));
    Strike(p, b, c);
}

void RetryIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    // From one o'clock round the long way to about two o'clock.
    const float start = 1.2f, end = start + kTau * 0.8f;
    Arc(p, b, {0, 0}, 0.5f, 0.74f, start, end, c);
    // 0.62 is the middle of the band from 0.5 to 0.74, so the arrowhead sits centred on the
    // stroke.
    const Vec2 tip{std::cos(start) * 0.62f, std::sin(start) * 0.62f};
    const Vec2 along{-std::sin(start), std::cos(start)};  // the arc's direction at its start
    const Vec2 out{std::cos(start), std::sin(start)};
    // The point goes against `along`, out into the gap, so the arrow turns clockwise: from about
    // (0.22, 0.58) it reaches (0.56, 0.45). The base lies 0.1 the other way, inside the arc, and
    // hides the joint.
    p.Triangle(b(tip.x - along.x * 0.36f, tip.y - along.y * 0.36f),
               b(tip.x + out.x * 0.36f + along.x * 0.1f, tip.y + out.y * 0.36f + along.y * 0.1f),
               b(tip.x - out.x * 0.36f + along.x * 0.1f, tip.y - out.y * 0.36f + along.y * 0.1f),
               c);
}

void SkipIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    p.Triangle(b(-0.8f, -0.6f), b(-0.8f, 0.6f), b(-0.05f, 0), c);
    // Starts at -0.1, left of the first triangle's tip at -0.05, so the shapes join; the bar
    // overlaps this tip in the same way, from 0.62 against 0.65.
    p.Triangle(b(-0.1f, -0.6f), b(-0.1f, 0.6f), b(0.65f, 0), c);
    const Vec2 lo = b(0.62f, -0.6f), hi = b(0.82f, 0.6f);
    p.Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, c);
}

void PlayAdIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    const Vec2 lo = b(-0.9f, -0.62f), hi = b(0.9f, 0.62f);
    p.RoundedRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, b.r * 0.22f, c);
    // A darker shade of the tint itself, so the play mark keeps its contrast when the tint
    // changes.
    const Color mark = Scaled(c, 0.35f);
    p.Triangle(b(-0.25f, -0.36f), b(-0.25f, 0.36f), b(0.38f, 0), {mark.r, mark.g, mark.b, c.a});
}

void RainbowIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    const Box b(x, y, w, h);
    constexpr std::array<Color, 5> kBands = {
        Color{0.95f, 0.25f, 0.3f, 1}, Color{1.0f, 0.6f, 0.15f, 1}, Color{1.0f, 0.9f, 0.2f, 1},
        Color{0.3f, 0.85f, 0.4f, 1}, Color{0.3f, 0.6f, 1.0f, 1}};
    for (size_t i = 0; i < kBands.size(); ++i) {
        // The step between bands equals their thickness, so they touch without overlapping: outer
        // radii run 0.95, 0.82, 0.69, 0.56, 0.43. Changing one 0.13 without the other opens gaps
        // or stacks the bands.
        const float r1 = 0.95f - 0.13f * static_cast<float>(i);
        // Half a turn from three o'clock gives the upper arch; the centre at -0.45 lowers it so
        // that it spans -0.45 to 0.5.
        Arc(p, b, {0, -0.45f}, r1 - 0.13f, r1, 0, kTau * 0.5f, WithAlpha(kBands[i], c.a));
    }
}

}  // namespace

void RegisterGameSprites(eng::gl::SpriteRegistry& sprites) {
    sprites.Register("gem", GemIcon);
    sprites.Register("star", StarIcon);
    sprites.Register("gear", GearIcon);
    sprites.Register("vibrate", VibrateIcon);
    sprites.Register("vibrate_off", VibrateOffIcon);
    sprites.Register("sound", SoundIcon);
    sprites.Register("sound_off", SoundOffIcon);
    sprites.Register("music", MusicIcon);
    sprites.Register("music_off", MusicOffIcon);
    sprites.Register("retry", RetryIcon);
    sprites.Register("skip", SkipIcon);
    sprites.Register("play_ad", PlayAdIcon);
    sprites.Register("rainbow", RainbowIcon);
}

}  // namespace longbar
