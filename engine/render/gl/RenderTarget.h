#pragma once
// An offscreen colour + depth target, and reading pixels back: screenshots,
// and tests that look at what was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

namespace eng::gl {

// RGBA8 pixels, rows bottom to top as OpenGL returns them.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Create(int width, int height);
    void Bind() const;
    static void BindDefault();
    // Copies the picture into the default framebuffer of the given size,
    // scaled to fit with its shape kept and centred, the bars black; leaves
    // the default framebuffer bound.
    void ShowFitted(int width, int height) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// Reads the bound framebuffer.
Image ReadPixels(int width, int height);
// Writes a PNG (top row first, as image viewers expect); false on failure.
bool WritePng(const Image& image, const std::string& path);

}  // namespace eng::gl
