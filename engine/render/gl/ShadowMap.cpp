#include "engine/render/gl/ShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng::gl {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Create() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering on a comparing sampler blends four depth tests per
    // tap: the cheapest softening there is, and allowed on WebGL 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texture_);
        fbo_ = texture_ = 0;
    }
    return ok;
}

void ShadowMap::Fit(const Vec3& focus, const Vec3& towardsLight, float radius) {
    Vec3 dir = glm::normalize(towardsLight);
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The light's turn alone, so that the grid is fixed on the ground.
    const Mat4 turn = glm::lookAt(Vec3(0), -dir, up);
    const float texel = 2 * radius / static_cast<float>(kCoverTexels);
    const float grid = texel * static_cast<float>(kGridTexels);
    // Reaching at least twice the radius up the light from the focus, so
    // tall props behind the box still cast into it, and the rest of its
    // depth down. Along the light the box jumps too, by kDepthStep, so that
    // a box framed again round the same grid point has the same depths; the
    // depth itself stays what the shader's and the offset's slack are
    // measured against.
    const float depth = radius * 4;
    const Vec3 at(turn * Vec4(focus, 1));
    const float top = std::ceil((at.z + radius * 2) / kDepthStep) * kDepthStep;
    const Vec3 centre(std::round(at.x / grid) * grid, std::round(at.y / grid) * grid,
                      top - depth * 0.5f);
    lightView_ = glm::translate(Mat4(1), -(centre + Vec3(0, 0, depth * 0.5f))) * turn;
    halfWidth_ = texel * static_cast<float>(kSize) * 0.5f;
    depth_ = depth;
    Mat4 proj = glm::ortho(-halfWidth_, halfWidth_, -halfWidth_, halfWidth_, 0.0f, depth);
    lightViewProj_ = proj * lightView_;
    // The window is the focus's square in whole texels, so its edge moves
    // texel by texel, as shadows' texels do.
    const Vec2 snapped(at.x - std::fmod(at.x, texel), at.y - std::fmod(at.y, texel));
    const Vec2 middle = (snapped - Vec2(centre)) / (2 * halfWidth_) + 0.5f;
    const float reach = radius / (2 * halfWidth_);
    window_ = Vec4(middle - reach, middle + reach);
}

bool ShadowMap::Reaches(const Vec3& centre, float radius) const {
    // The light looks down its view's -Z, from 0 to `depth_` away.
    const Vec3 p(lightView_ * Vec4(centre, 1));
    return std::fabs(p.x) <= halfWidth_ + radius && std::fabs(p.y) <= halfWidth_ + radius &&
           p.z <= radius && p.z >= -depth_ - radius;
}

Mat4 ShadowMap::TextureMatrix() const {
    Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    return bias * lightViewProj_;
}

void ShadowMap::Bind() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
}

void ShadowMap::Begin() {
    Bind();
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BeginCopyOf(const ShadowMap& source) {
    Bind();
    // Same size and format: drivers copy the texels as they are (a software
    // one with a plain memory copy).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo_);
    glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void ShadowMap::End() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

}  // namespace eng::gl
