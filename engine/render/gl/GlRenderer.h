#pragma once
// Draws the current engine's world and screen widgets with OpenGL 3.3 core
// (the same shaders build for GLES 3.0). As an engine System it renders in
// the frame's rendering phase; it needs a current GL context from Init on.
//
// One frame: the shadow map (ShadowMap) of the opaque meshes that reach into
// the sun's box, one draw per mesh: the casters that have kept still for a
// few frames are kept in a map of their own, drawn again only when one of
// them changes or the box jumps to its next grid point, and the moving ones
// are drawn over a copy of it (with none, the still map is read as it is);
// the sky gradient; every mesh and shading kind as one instanced draw (lit
// by the sun with soft shadows from that map, a fixed light per face
// direction and a bevel on blocks), the posed figures folded into the box
// draw; mesh labels and trails, glows, particles; then the engine's UI
// canvases and the overlays last, in one draw. A whole level costs a few
// dozen draw calls.
//
// What it can draw comes from the engine's registries: meshes
// (MeshRegistry), shading kinds (ShadingRegistry), figures (PoseRegistry)
// and UI sprites (SpriteRegistry). What is registered after Init is picked
// up at the next frame.
//
// The view is the engine's main camera, and then each enabled overlay camera
// draws into its rect over the widgets (a 3D picture inside a panel); the sky, fog and ambient come
// from its RenderSettings and first enabled Light. A world that sets neither a sky material nor fog
// gets a clear summer sky with a light haze at the horizon, so a bare scene still reads as
// outdoors.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/gl/Font.h"
#include "engine/render/gl/GpuMesh.h"
#include "engine/render/gl/PoseRegistry.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/ShadowMap.h"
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
    // Instances drawn into the shadow map's depth, or that it still holds
    // from an earlier frame when nothing it shows has moved.
    int shadowCasters = 0;
    double cpuMilliseconds = 0;  // building and submitting the frame, not waiting for the GPU
};

class MeshRegistry;
class PoseRegistry;
class ShadingRegistry;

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
    // Off, Render() draws nothing: a page that runs several game frames per
    // display refresh draws only the last of them.
    void SetDrawing(bool on) { drawing_ = on; }
    // Draws into the current framebuffer of the given size.
    void RenderFrame(int width, int height);

    // Screen widgets are drawn by overlays, in the order they were added.
    void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
    void ClearOverlays() { overlays_.clear(); }

    // Cast shadows on (the default) or off, for a device without the
    // headroom for the shadow map's pass.
    void SetShadows(bool on) { shadowsWanted_ = on; }
    const RenderStats& Stats() const { return stats_; }
    const Font& GetFont() const { return font_; }
    const UiTreePainter& Ui() const { return ui_; }

  private:
    struct Look {
        int shading = 0;  // index in the ShadingRegistry
        Vec4 color{1, 1, 1, 1};
        Vec4 uvst{0, 0, 1, 1};
        bool transparent = false;
    };
    struct GpuEntry {
        std::unique_ptr<GpuMesh> mesh;
    };

    Look LookOf(const Material* material, const Color& fallback);
    int ShadingOf(const Material* material);
    // Uploads what the registries gained since the last frame.
    void SyncRegistries();
    size_t GroupIndex(int mesh, const Look& look) const {
        return (static_cast<size_t>(mesh) * kinds_ + static_cast<size_t>(look.shading)) * 2 +
               (look.transparent ? 1 : 0);
    }
    std::vector<Instance>& Group(int mesh, const Look& look) {
        return groups_[GroupIndex(mesh, look)];
    }
    void WarnOnce(std::string message);

    void Gather(const Camera& camera);
    void AddMesh(const MeshRenderer& renderer, int mesh);
    void AddFigure(const Renderer& renderer, const Figure& figure, std::string_view mesh,
                   std::string_view poseState);
    void AddLabel(const MeshRenderer& renderer, const Mat4& model);
    void AddTrails(const Camera& camera);
    void AddParticles(const Camera& camera);
    // The opaque groups into the shadow map, from the sun, around `camera`'s
    // view; the next frame's world pass reads it.
    void DrawShadows(const Camera& camera);
    void DrawGroups(bool transparent);
    void DrawSprites(SpriteBatch& batch, bool additive);
    void DrawSky(const Camera& camera);
    void ClearPicture();
    // The meshes, figures, shadows, trails and particles as `camera` sees them.
    // The main camera also draws the shadow map and the sky; an overlay
    // camera draws only the world into its own rectangle.
    void DrawWorld(const Camera& camera, bool main);
    // Overlay cameras, each into its rect over the widgets.
    void DrawOverlayCameras(int width, int height);
    void SetWorldUniforms(ShaderProgram& program);

    Engine& engine_;
    MeshRegistry& meshRegistry_;
    ShadingRegistry& shadingRegistry_;
    PoseRegistry& poseRegistry_;
    ShaderProgram world_, shadow_, sky_, sprite_;
    // What the depth pass knows of one mesh's casters: the last frame's
    // list slot by slot and how many frames each slot has held still, this
    // frame's casters split into still and moving, and the still ones as
    // the still map holds them.
    struct CasterSlots {
        std::vector<Instance> last;
        std::vector<uint8_t> stillFrames;
        std::vector<Instance> still, moving, stillDrawn;
    };
    // Frames a caster keeps its place before it counts as still: something
    // that moves on some frames only stays with the moving ones.
    static constexpr uint8_t kSettleFrames = 4;
    // The still casters' map, and two maps taking turns for a copy of it with
    // the moving casters over it, so drawing a map never has to wait for
    // the picture before still reading it.
    struct StillMap {
        ShadowMap map;
        bool drawn = false;  // holds the stillDrawn lists
        bool valid = false;  // this frame reads it as it is: nothing moves
    };
    StillMap stillMap_;
    ShadowMap shadowMaps_[2];
    int shadowRead_ = 0;  // the map this frame's world pass samples, unless the still one
    bool shadowsDrawn_ = false;
    bool shadowsWanted_ = true;
    bool drawing_ = true;
    std::vector<CasterSlots> slots_;  // per mesh
    std::vector<GpuEntry> meshes_;
    uint32_t meshVersion_ = 0;
    size_t kinds_ = 0;
    std::vector<int> kindOrder_;  // shading kinds in the order they are drawn
    std::vector<std::vector<Instance>> groups_;
    std::vector<std::string> warned_;
    std::vector<Camera*> overlayCameras_;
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
