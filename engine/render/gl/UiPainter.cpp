/*
 * Turns widget calls in pixel coordinates into quads collected in one SpriteBatch. The shape and
 * its parameter travel with each quad, so discs, pies, glyphs and plain rectangles can share a
 * batch. Nothing is drawn until Flush, which sets the program, the pixel projection and the font
 * texture and then submits what was collected. Sprites are callables that draw back through the
 * same painter, so their pieces join the batch in call order.
 */
#include "engine/render/gl/UiPainter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/SpriteRegistry.h"

namespace eng::gl {

namespace {
Vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

void UiPainter::Rect(float x, float y, float w, float h, const Color& c) {
    batch_.Rect(x, y, w, h, ToVec(c));
}

void UiPainter::RoundedRect(float x, float y, float w, float h, float radius, const Color& c) {
    // Corners wider than half the shorter side would overlap: a 100 by 20 box with radius 50 gets
    // 10. The sides must not be negative, since clamp needs its upper bound at or above zero.
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    batch_.Rect(x, y, w, h, ToVec(c), SpriteShape::RoundedRect, radius);
}

void UiPainter::FilledRect(float x, float y, float w, float h, float amount, bool horizontal,
                           float radius, const Color& c) {
    amount = Clamp01(amount);
    if (amount <= 0) return;
    if (horizontal) {
        // Since x and y stay put, the bar grows from the left or the bottom: 200 wide at 0.25
        // draws 50. RoundedRect then limits the radius to the shrunken size.
        w *= amount;
    } else {
        h *= amount;
    }
    if (radius > 0) {
        RoundedRect(x, y, w, h, radius, c);
    } else {
        Rect(x, y, w, h, c);
    }
}

void UiPainter::Disc(float cx, float cy, float r, const Color& c) {
    batch_.Rect(cx - r, cy - r, 2 * r, 2 * r, ToVec(c), SpriteShape::Disc);
}

void UiPainter::RadialFill(float cx, float cy, float r, float amount, const Color& c) {
    batch_.Rect(cx - r, cy - r, 2 * r, 2 * r, ToVec(c), SpriteShape::RadialFill, 0,
                Clamp01(amount));
}

void UiPainter::RadialFill(float cx, float cy, float r, float amount, int startQuarter,
                           bool clockwise, const Color& c) {
    amount = Clamp01(amount);
    if (amount <= 0) return;
    // The shader sweeps clockwise from the top of its uv square; turning and
    // mirroring the uvs moves the start and the direction without another shape.
    // Quarter turns of the uvs that bring the start to the top.
    const int turns = ((2 - startQuarter) % 4 + 4) % 4;
    Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (Vec2& q : uv) {
        // Each pass is a counter-clockwise quarter turn. For a start at the right, turns is 1 and
        // the right edge's middle (1, 0) becomes (0, 1), the top; for the left it is 3, as -1
        // wraps round.
        for (int t = 0; t < turns; ++t) q = Vec2(-q.y, q.x);
        // Mirroring comes after the turns because it leaves the top where it is; done first, it
        // would swap a left start with a right one.
        if (!clockwise) q.x = -q.x;
    }
    const Vec3 p[4] = {
        {cx - r, cy - r, 0}, {cx + r, cy - r, 0}, {cx + r, cy + r, 0}, {cx - r, cy + r, 0}};
    batch_.Quad(p, uv, ToVec(c), Vec4(amount, 0, 0, static_cast<float>(SpriteShape::RadialFill)));
}

void UiPainter::Blob(float x, float y, float w, float h, const Color& c) {
    batch_.Rect(x, y, w, h, ToVec(c), SpriteShape::Shadow);
}

void UiPainter::Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color& color) {
    // A quad whose last corner is its first.
    const Vec3 p[4] = {{a, 0}, {b, 0}, {c, 0}, {a, 0}};
    // Whichever diagonal splits the quad, one half has no area and the other is a, b, c.
    const Vec2 uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    batch_.Quad(p, uv, ToVec(color), Vec4(0, 0, 0, 0));
}

void UiPainter::Sprite(std::string_view name, float x, float y, float w, float h, const Color& c) {
    // Both a null registry and an unknown name end in the plain rectangle.
    if (const gl::Sprite* sprite = sprites_ ? sprites_->Find(name) : nullptr) {
        (*sprite)(*this, x, y, w, h, c);
    } else {
        Rect(x, y, w, h, c);
    }
}

float UiPainter::Text(std::string_view text, float x, float y, float size, const Color& c,
                      TextAlign align) {
    float width = font_.Measure(text, size);
    // Alignment moves the start: text 100 wide at x 300 begins at 250 centred and at 200
    // right-aligned.
    if (align == TextAlign::Center) x -= width * 0.5f;
    if (align == TextAlign::Right) x -= width;
    glyphs_.clear();
    font_.Layout(text, size, glyphs_);
    Vec4 col = ToVec(c);
    Vec4 extra(0, 0, 0, static_cast<float>(SpriteShape::Glyph));
    for (const GlyphQuad& g : glyphs_) {
        const Vec3 p[4] = {{x + g.min.x, y + g.min.y, 0},
                           {x + g.max.x, y + g.min.y, 0},
                           {x + g.max.x, y + g.max.y, 0},
                           {x + g.min.x, y + g.max.y, 0}};
        // The bottom corners take uvMax.y because v runs down the glyph while screen y runs up.
        const Vec2 uv[4] = {{g.uvMin.x, g.uvMax.y},
                            {g.uvMax.x, g.uvMax.y},
                            {g.uvMax.x, g.uvMin.y},
                            {g.uvMin.x, g.uvMin.y}};
        batch_.Quad(p, uv, col, extra);
    }
    return width;
}

void UiPainter::TextInBox(std::string_view text, float x, float y, float w, float h, float size,
                          const Color& c, TextAlign align) {
    // Centres the ascent and ignores descenders: y 10, h 40, size 20 and an ascent of 0.75 give 10
    // + 20 - 7.5 = 22.5.
    float baseline = y + h * 0.5f - size * font_.Ascent() * 0.5f;
    float px = align == TextAlign::Left ? x : (align == TextAlign::Center ? x + w * 0.5f : x + w);
    Text(text, px, baseline, size, c, align);
}

int UiPainter::Flush(ShaderProgram& program, int width, int height) {
    // An empty batch returns before any GL state is touched.
    if (batch_.Empty()) return 0;
    program.Use();
    program.Set("u_viewProj", glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                                         static_cast<float>(height), -1.0f, 1.0f));
    program.Set("u_fog", Vec3(0, 1, 0));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.Texture());
    // Sampler 0 matches GL_TEXTURE0, bound just above.
    program.Set("u_font", 0);
    return batch_.Flush() ? 1 : 0;
}

}  // namespace eng::gl
