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
    // Far enough back along the light that tall props behind the box still cast into it.
    const float depth = radius * 4;
    Mat4 view = glm::lookAt(focus + dir * depth * 0.5f, focus, up);
    // Whole texels only: the map slides with the camera without its edges shimmering.
    const float texel = 2 * radius / static_cast<float>(kSize);
    Vec4 origin = view * Vec4(0, 0, 0, 1);
    Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
    view = glm::translate(Mat4(1), Vec3(-snap, 0)) * view;
    Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
    lightView_ = view;
    lightViewProj_ = proj * view;
    radius_ = radius;
    depth_ = depth;
}

bool ShadowMap::Reaches(const Vec3& centre, float radius) const {
    // The light looks down its view's -Z, from 0 to `depth_` away.
    const Vec3 p(lightView_ * Vec4(centre, 1));
    return std::fabs(p.x) <= radius_ + radius && std::fabs(p.y) <= radius_ + radius &&
           p.z <= radius && p.z >= -depth_ - radius;
}

Mat4 ShadowMap::TextureMatrix() const {
    Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    return bias * lightViewProj_;
}

void ShadowMap::Begin() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::End() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

}  // namespace eng::gl
