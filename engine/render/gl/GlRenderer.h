#pragma once
// Draws the current engine's world and screen widgets with OpenGL 3.3 core
// (the same shaders build for GLES 3.0). As an engine System it renders in
// the frame's rendering phase; it needs a current GL context from Init on.
//
// One frame: sky gradient, then every mesh kind and look as one instanced
// draw, the box-limbed characters folded into the box draw, then blob
// shadows, tile labels and trails, glows, particles, then the engine's UI
// canvases and the overlays last, in one draw. A whole level costs a few
// dozen draw calls.
//
// The view is Camera::Main(); the sky, fog and ambient come from
// RenderSettings and the first enabled Light. A world that sets neither a sky
// material nor fog gets a clear summer sky with a light haze at the horizon,
// so a bare level still reads as outdoors.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/gl/Font.h"
#include "engine/render/gl/GpuMesh.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/SpriteBatch.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/render/gl/UiTreePainter.h"

namespace eng {
class Camera;
class Material;
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace eng

namespace eng::gl {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
    double cpuMilliseconds = 0;  // building and submitting the frame, not waiting for the GPU
};

class GlRenderer final : public System {
  public:
    using Overlay = std::function<void(UiPainter& painter, int width, int height)>;

    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;

    // Compiles the shaders, uploads the meshes and bakes the font. False when
    // a shader does not build (the error is logged); a missing font only
    // leaves text out.
    bool Init(const std::string& fontPath);
    void Render() override;
    // Draws into the current framebuffer of the given size.
    void RenderFrame(int width, int height);

    // Screen widgets are drawn by overlays, in the order they were added.
    void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
    void ClearOverlays() { overlays_.clear(); }

    const RenderStats& Stats() const { return stats_; }
    const Font& GetFont() const { return font_; }
    const UiTreePainter& Ui() const { return ui_; }

  private:
    struct Look {
        int mode = 0;     // 0 lit, 1 unlit, 2 additive glow, 3 lava
        int pattern = 0;  // 0 none, 1 stripes, 2 checker, 3 rainbow
        Vec4 color{1, 1, 1, 1};
        Vec4 uvst{0, 0, 1, 1};
        bool transparent = false;
    };
    struct Ground {
        float minX, maxX, minZ, maxZ, top;
    };
    static constexpr int kMeshKinds = 9;
    static constexpr int kGroups = kMeshKinds * 4 * 4 * 2;

    static Look LookOf(const Material* material, const Color& fallback);
    static int GroupIndex(int mesh, const Look& look);
    std::vector<Instance>& Group(int mesh, const Look& look) {
        return groups_[GroupIndex(mesh, look)];
    }

    void Gather(const Camera& camera);
    void AddMesh(const MeshRenderer& renderer);
    void AddCharacter(const Renderer& renderer, const std::string& stateFallback,
                      const Color& outfit, const Color& skin);
    void AddShadow(const Vec3& feet, float radius);
    void AddLabel(const MeshRenderer& renderer, const Mat4& model);
    void AddTrails(const Camera& camera);
    void AddParticles(const Camera& camera);
    void DrawGroups(bool transparent);
    void DrawSprites(SpriteBatch& batch, bool additive);
    void DrawSky(const Camera& camera);
    void SetWorldUniforms(ShaderProgram& program);

    Engine& engine_;
    ShaderProgram world_, sky_, sprite_;
    std::array<std::unique_ptr<GpuMesh>, kMeshKinds> meshes_;
    std::array<std::vector<Instance>, kGroups> groups_;
    std::vector<Ground> grounds_;
    std::vector<Vec3> shadowCasters_;
    std::vector<GlyphQuad> glyphs_;
    SpriteBatch worldAlpha_, worldAdditive_;
    Font font_;
    std::unique_ptr<UiPainter> painter_;
    std::vector<Overlay> overlays_;
    UiTreePainter ui_;
    GLuint emptyVao_ = 0;
    RenderStats stats_;
    bool ready_ = false;

    // Per-frame values shared by the passes.
    Mat4 viewProj_{1};
    Vec3 cameraPos_{0}, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};
    Vec3 lightDir_{0, 1, 0}, lightColor_{1};
    Vec3 skyTop_{0}, skyHorizon_{0}, skyBottom_{0};
    float clouds_ = 0;
    float ambient_ = 1;
    Vec3 fog_{0, 1, 0}, fogColor_{1};
    float time_ = 0;
};

}  // namespace eng::gl
