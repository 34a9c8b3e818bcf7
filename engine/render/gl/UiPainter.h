#pragma once
// Draws screen widgets in pixels, origin bottom-left, y up (the pointer's
// convention): plain, rounded and filled rectangles, discs, triangles, named
// vector sprites (SpriteRegistry), and text. Everything of one frame goes out
// in one draw call.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/Font.h"
#include "engine/render/gl/SpriteBatch.h"

namespace eng::gl {

enum class TextAlign { Left, Center, Right };

class SpriteRegistry;

class UiPainter {
  public:
    // `sprites` may be null: every named sprite then fills its rectangle.
    explicit UiPainter(const Font& font, const SpriteRegistry* sprites = nullptr)
        : font_(font), sprites_(sprites) {}
    void Init() { batch_.Init(); }

    void Rect(float x, float y, float w, float h, const Color& c);
    void RoundedRect(float x, float y, float w, float h, float radius, const Color& c);
    // `amount` of the rectangle from the left (horizontal) or bottom.
    void FilledRect(float x, float y, float w, float h, float amount, bool horizontal, float radius,
                    const Color& c);
    void Disc(float cx, float cy, float r, const Color& c);
    // A soft round blob filling the rectangle, dark in the middle.
    void Blob(float x, float y, float w, float h, const Color& c);
    // A flat triangle, in any winding.
    void Triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color& color);
    // A pie from twelve o'clock, clockwise, `amount` in [0, 1].
    void RadialFill(float cx, float cy, float r, float amount, const Color& c);
    // The same starting at a quarter (0 bottom, 1 right, 2 top, 3 left),
    // clockwise or not.
    void RadialFill(float cx, float cy, float r, float amount, int startQuarter, bool clockwise,
                    const Color& c);
    // The named sprite fitted into the rectangle; an unknown name fills it.
    void Sprite(std::string_view name, float x, float y, float w, float h, const Color& c);
    // `y` is the baseline; returns the drawn width.
    float Text(std::string_view text, float x, float y, float size, const Color& c,
               TextAlign align = TextAlign::Left);
    // Text centred vertically in a box.
    void TextInBox(std::string_view text, float x, float y, float w, float h, float size,
                   const Color& c, TextAlign align = TextAlign::Center);
    float MeasureText(std::string_view text, float size) const { return font_.Measure(text, size); }
    const Font& GetFont() const { return font_; }

    // Draws and empties the batch with an orthographic view of the surface.
    // Returns the number of draw calls made.
    int Flush(class ShaderProgram& program, int width, int height);
    size_t VertexCount() const { return batch_.VertexCount(); }

  private:
    const Font& font_;
    const SpriteRegistry* sprites_;
    SpriteBatch batch_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace eng::gl
