/*
 * Draws into an offscreen framebuffer, shows it in the window, and saves pixels as PNG. Create
 * comes first; drawing between Bind and ReadPixels then lands in the target. ReadPixels returns
 * rows bottom first, and WritePng turns them over.
 */
#include "engine/render/gl/RenderTarget.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace eng::gl {

RenderTarget::~RenderTarget() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

// Leaves the new framebuffer bound. On failure the GL objects stay owned here and the destructor
// frees them.
bool RenderTarget::Create(int width, int height) {
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Error("render target: framebuffer incomplete");
    return ok;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}
void RenderTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ShowFitted(int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A blit is clipped by the scissor box the frame's drawing left.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    // Clearing before the size check leaves the window black when either size is empty, and gives
    // the bars their colour otherwise.
    glClear(GL_COLOR_BUFFER_BIT);
    if (width_ <= 0 || height_ <= 0 || width <= 0 || height <= 0) return;
    // The smaller ratio fits both ways. 1600 x 900 into 800 x 600 gives min(0.5, 0.67) = 0.5, so
    // 800 x 450 at x 0, y 75. Adding 0.5 rounds, and the floor of 1 keeps a very thin picture
    // visible.
    const double scale =
        std::min(static_cast<double>(width) / width_, static_cast<double>(height) / height_);
    const int w = std::max(1, static_cast<int>(width_ * scale + 0.5));
    const int h = std::max(1, static_cast<int>(height_ * scale + 0.5));
    const int x = (width - w) / 2, y = (height - h) / 2;
    // Rebinds the read side alone; the blit still writes to the default framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image ReadPixels(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Rows follow each other without padding, as the buffer size above assumes. The setting stays
    // in force for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

bool WritePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> flipped(image.rgba.size());
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // With 3 rows, output row 0 comes from row 2. The image must hold width * height * 4
        // bytes.
        const uint8_t* src = &image.rgba[static_cast<size_t>(image.height - 1 - y) * row];
        std::copy(src, src + row, &flipped[static_cast<size_t>(y) * row]);
    }
    // Opaque: the alpha of the framebuffer is whatever blending left there.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(),
                        static_cast<int>(row))) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace eng::gl
