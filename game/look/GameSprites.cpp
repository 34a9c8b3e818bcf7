#include "game/look/GameSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/SpriteRegistry.h"
#include "engine/render/gl/UiPainter.h"

namespace longbar {

namespace {

using eng::Color;
using eng::Vec2;
using eng::gl::UiPainter;

// A fan of triangles around the centre of the rectangle, `points` tips on
// radius r alternating with `inner` * r, starting at twelve o'clock; every
// second pair of triangles is shaded by `shade`.
void Fan(UiPainter& p, float x, float y, float w, float h, const Color& c, int points, float inner,
         float shade) {
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, r = std::min(w, h) * 0.5f;
    const int corners = points * 2;
    auto corner = [&](int k) {
        float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(corners) + 1.5707963f;
        float rr = r * (k % 2 ? inner : 1.0f);
        return Vec2(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    };
    for (int i = 0; i < corners; ++i) {
        const float s = (i % 4 < 2) ? 1.0f : shade;
        p.Triangle({cx, cy}, corner(i), corner(i + 1), {c.r * s, c.g * s, c.b * s, c.a});
    }
}

void GemIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Fan(p, x, y, w, h, c, 6, 0.93f, 0.8f);
    const float r = std::min(w, h) * 0.5f;
    p.Disc(x + w * 0.5f, y + h * 0.5f + r * 0.1f, r * 0.35f,
           {std::min(1.0f, c.r + 0.35f), std::min(1.0f, c.g + 0.35f), std::min(1.0f, c.b + 0.35f),
            c.a});
}

void StarIcon(UiPainter& p, float x, float y, float w, float h, const Color& c) {
    Fan(p, x, y, w, h, c, 5, 0.45f, 1.0f);
}

}  // namespace

void RegisterGameSprites(eng::gl::SpriteRegistry& sprites) {
    sprites.Register("gem", GemIcon);
    sprites.Register("star", StarIcon);
}

}  // namespace longbar
