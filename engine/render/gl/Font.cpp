/*
 * Bakes a font file into one texture with stb_truetype and lays out single lines from the baked
 * metrics. Load fills glyphs_ and the texture together; until it succeeds Measure returns 0 and
 * Layout adds nothing. Both scale the metrics by size / kBakeSize and must advance the pen alike,
 * or centred text drifts.
 */
#include "engine/render/gl/Font.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace eng::gl {

Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font: cannot read " + path);
        return false;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::vector<unsigned char> atlas(static_cast<size_t>(kAtlasW) * kAtlasH);
    std::vector<stbtt_bakedchar> baked(kCount);
    int rows = stbtt_BakeFontBitmap(file.data(), 0, kBakeSize, atlas.data(), kAtlasW, kAtlasH,
                                    kFirst, kCount, baked.data());
    // The baker returns a positive row count only when every requested glyph fitted.
    if (rows <= 0) {
        Log::Error("font: " + path + " does not fit the atlas or is not a font");
        return false;
    }
    glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const auto& b = baked[static_cast<size_t>(i)];
        glyphs_[static_cast<size_t>(i)] = {static_cast<float>(b.x0),
                                           static_cast<float>(b.y0),
                                           static_cast<float>(b.x1),
                                           static_cast<float>(b.y1),
                                           b.xoff,
                                           b.yoff,
                                           b.xadvance};
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Atlas rows are tightly packed single bytes, while GL expects rows aligned to 4 by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasW, kAtlasH, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

float Font::Measure(std::string_view text, float size) const {
    if (glyphs_.empty()) return 0;
    float scale = size / kBakeSize, width = 0;
    // Unsigned, so bytes above 127 stay positive. Whatever lies outside the baked range becomes
    // '?', one for each byte of a multi-byte UTF-8 character.
    for (unsigned char c : text) {
        int i = c - kFirst;
        if (i < 0 || i >= kCount) i = '?' - kFirst;
        width += glyphs_[static_cast<size_t>(i)].advance * scale;
    }
    return width;
}

void Font::Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const {
    if (glyphs_.empty()) return;
    float scale = size / kBakeSize, pen = 0;
    for (unsigned char c : text) {
        int i = c - kFirst;
        if (i < 0 || i >= kCount) i = '?' - kFirst;
        const Baked& g = glyphs_[static_cast<size_t>(i)];
        // A space draws nothing but still moves the pen below.
        if (c != ' ') {
            // The baker's offsets are y-down from the baseline; ours are y-up.
            GlyphQuad q;
            // At size 32 the scale is 0.5: a glyph with yoff -40 and height 44 runs from y = -2,
            // just under the baseline, to y = 20.
            q.min = {pen + g.xoff * scale, -(g.yoff + (g.y1 - g.y0)) * scale};
            q.max = {pen + (g.xoff + (g.x1 - g.x0)) * scale, -g.yoff * scale};
            q.uvMin = {g.x0 / kAtlasW, g.y0 / kAtlasH};
            q.uvMax = {g.x1 / kAtlasW, g.y1 / kAtlasH};
            out.push_back(q);
        }
        pen += g.advance * scale;
    }
}

}  // namespace eng::gl
