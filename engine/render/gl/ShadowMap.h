#pragma once
// The sun's shadow map: a square depth texture the opaque meshes are drawn
// into from the light, read back with a comparing sampler so the world
// shader can filter it (percentage-closer, several taps) into soft edges.
//
// Sized for phones: 1024 texels over the 60 m of course in front of the
// camera is about 6 cm a texel, sharp enough for the runner's legs and the
// stick, in 16-bit depth (over the light box's depth that is steps of
// 2 mm). The box the light sees does not slide with the camera but jumps
// from one point of a grid 128 texels apart to the next (the map has those
// texels spare, 1152 in all, so the stretch in front of the camera is always
// inside): between two jumps every map framed around the same point is
// framed alike, so one holding the still casters can be copied rather than
// drawn again (GlRenderer), and texels stay put on the ground, so still
// edges do not crawl as the camera glides.

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace eng::gl {

class ShadowMap {
  public:
    static constexpr int kCoverTexels = 1024;  // over the radius asked for, both ways
    static constexpr int kGridTexels = 128;    // the steps the box jumps by
    static constexpr int kSize = kCoverTexels + kGridTexels;
    static constexpr float kDepthStep = 8;  // metres along the light

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // False when the driver refuses a depth-only framebuffer; the world is
    // then drawn without cast shadows.
    bool Create();
    bool Ready() const { return fbo_ != 0; }

    // The light's view and projection for this frame: a box reaching at
    // least `radius` around `focus` every way across the light, seen along
    // `towardsLight`, centred on the grid point nearest `focus`.
    void Fit(const Vec3& focus, const Vec3& towardsLight, float radius);
    const Mat4& LightViewProj() const { return lightViewProj_; }
    // Whether a sphere reaches into the box the light sees: what lies wholly
    // outside it would be clipped away, so it need not be drawn at all.
    bool Reaches(const Vec3& centre, float radius) const;
    // From world space to the texture's [0, 1] coordinates and depth.
    Mat4 TextureMatrix() const;
    // The square of the radius round the focus last fitted, in texture
    // coordinates (min x, min y, max x, max y): it slides with the focus
    // where the box jumps, so what lies beyond it reads as sunlit.
    const Vec4& Window() const { return window_; }

    // Binds the map as the target, cleared; returns the framebuffer and
    // viewport to restore with End.
    void Begin();
    // Binds the map as the target holding a copy of `source`'s depth, which
    // must have been framed alike.
    void BeginCopyOf(const ShadowMap& source);
    void End();
    GLuint Texture() const { return texture_; }

  private:
    void Bind();

    GLuint fbo_ = 0, texture_ = 0;
    GLint previousFbo_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
    Mat4 lightView_{1};
    Mat4 lightViewProj_{1};
    float halfWidth_ = 0, depth_ = 0;
    Vec4 window_{0, 0, 1, 1};
};

}  // namespace eng::gl
