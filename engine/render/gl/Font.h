#pragma once
// A TrueType font baked once into a single-channel atlas (printable ASCII).
// Layout is in pixels at a requested size; the atlas is scaled to it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace eng::gl {

struct GlyphQuad {
    Vec2 min, max;      // pixels, y up, relative to the pen at the baseline
    Vec2 uvMin, uvMax;  // uvMin is the glyph's top-left in the atlas
};

class Font {
  public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and bakes the font file; false (and a logged error) when it cannot.
    bool Load(const std::string& path);
    bool Loaded() const { return texture_ != 0; }
    GLuint Texture() const { return texture_; }

    // Width in pixels of one line at `size` pixels tall.
    float Measure(std::string_view text, float size) const;
    // Quads of one line, pen starting at x = 0 on the baseline.
    void Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const;
    // Distance from the baseline to the top of capitals, as a share of the size.
    float Ascent() const { return 0.74f; }

  private:
    struct Baked {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
    };
    static constexpr int kFirst = 32, kCount = 96;
    static constexpr int kAtlasW = 1024, kAtlasH = 512;
    static constexpr float kBakeSize = 64;

    std::vector<Baked> glyphs_;
    GLuint texture_ = 0;
};

}  // namespace eng::gl
