/*
 * Draws one engine's frame with OpenGL. RenderFrame brings the mesh and shading tables in line
 * with the registries, reads sky, fog and light into members, then draws the main camera, the UI
 * with its overlays, and the overlay cameras on top. For each camera DrawWorld first stores the
 * view, then calls Gather, which sorts instances into groups_ by mesh, shading and transparency
 * and fills two sprite batches; the passes after it only read those. Shadows are made once, for
 * the main camera, and remember casters from frame to frame. Nothing is drawn until Init has
 * succeeded.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/MeshRegistry.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/ShadingRegistry.h"
#include "engine/render/gl/SpriteRegistry.h"

namespace eng::gl {

namespace {
Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
Vec4 Rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The look when a level sets none: a clear summer sky.
constexpr Color kDefaultSkyTop{0.28f, 0.55f, 0.95f, 1};
constexpr Color kDefaultSkyHorizon{0.78f, 0.9f, 1.0f, 1};
constexpr Color kDefaultSkyBottom{0.55f, 0.7f, 0.88f, 1};
// The haze of the default look: far enough that what is near the camera
// stays crisp, close enough that the far end melts into the horizon.
constexpr float kDefaultFogStart = 85;
constexpr float kDefaultFogEnd = 300;

// Wraps h first, so a scrolling value may be negative or large: -0.25 becomes 0.75, which gives
// (0.5, 0, 1), a violet.
Vec3 HueRgb(float h) {
    h -= std::floor(h);
    return {Clamp01(std::fabs(h * 6 - 3) - 1), Clamp01(2 - std::fabs(h * 6 - 2)),
            Clamp01(2 - std::fabs(h * 6 - 4))};
}

// Byte for byte: a caster that moved by the least amount draws its map again.
bool Same(const std::vector<Instance>& a, const std::vector<Instance>& b) {
    // The empty test keeps memcmp away from the null pointers that empty vectors may return.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Instance)) == 0);
}

// "_TintColor" wins over "_Color" when the material has it, whatever its shading; LookOf does so
// only for glowing kinds.
Color TintOf(const Material* m) {
    return m ? m->GetColor(m->HasProperty("_TintColor") ? "_TintColor" : "_Color") : Color{};
}
}  // namespace

GlRenderer::GlRenderer(Engine& engine)
    : engine_(engine),
      meshRegistry_(MeshRegistry::Of(engine)),
      shadingRegistry_(ShadingRegistry::Of(engine)),
      poseRegistry_(PoseRegistry::Of(engine)) {}

// Needs the GL context to be current still, as deleting GL objects does.
GlRenderer::~GlRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Only a shader that fails to build is fatal: ready_ stays false and RenderFrame draws nothing.
// Without depth framebuffers shadows are left out, and without a font the labels are.
bool GlRenderer::Init(const std::string& fontPath) {
    if (!world_.Build(shaders::kWorldVertex, shaders::kWorldFragment, "world") ||
        !shadow_.Build(shaders::kShadowVertex, shaders::kShadowFragment, "shadow") ||
        !sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment, "sky") ||
        !sprite_.Build(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite")) {
        return false;
    }
    // Stops at the first map that fails, leaving the later ones uncreated, which is why
    // DrawShadows tests all three.
    if (!shadowMaps_[0].Create() || !shadowMaps_[1].Create() || !stillMap_.map.Create()) {
        Log::Warning("renderer: no depth framebuffer, drawn without shadows");
    }
    worldAlpha_.Init();
    worldAdditive_.Init();
    glGenVertexArrays(1, &emptyVao_);
    if (!fontPath.empty()) font_.Load(fontPath);
    painter_ = std::make_unique<UiPainter>(font_, &SpriteRegistry::Of(engine_));
    painter_->Init();
    ready_ = true;
    // Builds and uploads the meshes now rather than in the first frame.
    SyncRegistries();
    return true;
}

void GlRenderer::Render() {
    if (!drawing_) return;
    RenderFrame(Camera::ScreenWidth(engine_), Camera::ScreenHeight(engine_));
}

// Mesh and shading indices from the registries index the tables here directly, so this must run
// before Gather uses them. Any change in the count or version of the meshes rebuilds them all.
void GlRenderer::SyncRegistries() {
    const auto& entries = meshRegistry_.Entries();
    if (meshes_.size() != entries.size() || meshVersion_ != meshRegistry_.Version()) {
        meshes_.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            MeshData data = entries[i].build();
            meshes_[i].mesh = std::make_unique<GpuMesh>();
            meshes_[i].mesh->Upload(data);
        }
        meshVersion_ = meshRegistry_.Version();
        // The instances may be byte for byte the same while the geometry under them is new, which
        // the caster comparison cannot see, so the still map is drawn again.
        stillMap_.drawn = false;
    }
    const auto& kinds = shadingRegistry_.Entries();
    // The draw order follows the shader's own codes, mode first, so that
    // what blends over what does not depend on the order kinds were added.
    kindOrder_.resize(kinds.size());
    std::iota(kindOrder_.begin(), kindOrder_.end(), 0);
    // Sorts indices, not the kinds, since the groups are addressed by registry index. Equal mode
    // and pattern fall back to that index, which keeps the order fixed.
    std::sort(kindOrder_.begin(), kindOrder_.end(), [&kinds](int a, int b) {
        const ShadingKind& ka = kinds[static_cast<size_t>(a)].kind;
        const ShadingKind& kb = kinds[static_cast<size_t>(b)].kind;
        if (ka.mode != kb.mode) return ka.mode < kb.mode;
        if (ka.pattern != kb.pattern) return ka.pattern < kb.pattern;
        return a < b;
    });
    kinds_ = kinds.size();
    slots_.resize(meshes_.size());
    // One list per mesh, shading kind and opaque or transparent: 10 meshes and 6 kinds make 120.
    // The lists are resized only when that number changes, so they keep their capacity between
    // frames.
    const size_t groups = meshes_.size() * kinds_ * 2;
    if (groups_.size() != groups) {
        groups_.resize(groups);
        for (auto& g : groups_) g.reserve(64);
    }
}

// Remembers whole messages, so each different text is logged once however many frames repeat it.
void GlRenderer::WarnOnce(std::string message) {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    Log::Warning(message);
    warned_.push_back(std::move(message));
}

int GlRenderer::ShadingOf(const Material* m) {
    if (!m) return ShadingRegistry::kLit;
    int kind = shadingRegistry_.Find(m->shading);
    if (kind >= 0) return kind;
    WarnOnce("renderer: unknown shading '" + m->shading + "' in material '" + m->Path() +
             "', drawn lit");
    return ShadingRegistry::kLit;
}

// Turns a material into what a draw group needs. With no material the result is the default look
// in the fallback colour.
GlRenderer::Look GlRenderer::LookOf(const Material* m, const Color& fallback) {
    Look look;
    look.color = Rgba(fallback);
    if (!m) return look;
    look.shading = ShadingOf(m);
    const bool glow = shadingRegistry_.Entries()[static_cast<size_t>(look.shading)].kind.mode ==
                      ShadingMode::Glow;
    bool tint = glow && m->HasProperty("_TintColor");
    look.color = Rgba(m->GetColor(tint ? "_TintColor" : "_Color"));
    Vec2 o = m->GetTextureOffset("_MainTex"), s = m->GetTextureScale("_MainTex");
    // Texture offset in the first two components, scale in the last two.
    look.uvst = {o.x, o.y, s.x, s.y};
    // Glowing kinds go to the blended pass even at full alpha, because they are added to the
    // picture. Others go there below 0.99, so a rounding error in an opaque colour does not cost
    // them their depth writes.
    look.transparent = glow || look.color.a < 0.99f;
    return look;
}

void GlRenderer::RenderFrame(int width, int height) {
    auto start = std::chrono::steady_clock::now();
    // Reset before the ready test, so a renderer that is not ready reports zeros rather than old
    // numbers.
    stats_ = {};
    if (!ready_) return;
    glViewport(0, 0, width, height);

    SyncRegistries();

    const RenderSettings* settings = RenderSettings::Find(engine_);
    // Belongs to no engine and is only read for its field defaults; using it avoids creating
    // settings just by drawing.
    static const RenderSettings kDefaults;
    const RenderSettings& s = settings ? *settings : kDefaults;
    const Material* skyMat = s.skybox.Get();
    skyTop_ = Rgb(skyMat && skyMat->HasProperty("_SkyTop") ? skyMat->GetColor("_SkyTop")
                                                           : kDefaultSkyTop);
    skyHorizon_ = Rgb(skyMat && skyMat->HasProperty("_SkyHorizon") ? skyMat->GetColor("_SkyHorizon")
                                                                   : kDefaultSkyHorizon);
    skyBottom_ = Rgb(skyMat && skyMat->HasProperty("_SkyBottom") ? skyMat->GetColor("_SkyBottom")
                                                                 : kDefaultSkyBottom);
    clouds_ = skyMat && skyMat->HasProperty("_Clouds") ? skyMat->GetColor("_Clouds").a : 0.35f;
    ambient_ = s.ambientIntensity;
    // The third component is the switch: 1 for linear fog, 0 when fog is off or in another mode.
    fog_ = Vec3(s.fogStartDistance, s.fogEndDistance,
                s.fog && s.fogMode == FogMode::Linear ? 1.0f : 0.0f);
    fogColor_ = Rgb(s.fogColor);
    // The default haze belongs to the default sky. A level with its own sky material and fog off
    // gets no haze.
    if (!skyMat && !s.fog) {
        fog_ = Vec3(kDefaultFogStart, kDefaultFogEnd, 1.0f);
        fogColor_ = Rgb(kDefaultSkyHorizon);
    }
    time_ = static_cast<float>(engine_.Clock().time);

    // Points towards the light, the reverse of the way it shines, hence the minus sign below.
    // These values hold when no light is enabled.
    lightDir_ = glm::normalize(Vec3(-0.35f, 0.85f, -0.4f));
    lightColor_ = Vec3(1.0f, 0.97f, 0.9f);
    for (Light* light : Light::Enabled(engine_)) {
        lightDir_ = -glm::normalize(light->Direction());
        lightColor_ = Rgb(light->color) * light->intensity;
        // Only the first enabled light counts.
        break;
    }

    if (Camera* camera = Camera::Main(engine_)) {
        DrawWorld(*camera, true);
    } else {
        // With no camera the UI still needs a cleared picture beneath it.
        ClearPicture();
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const InputSystem* input = InputSystem::Current();
    // The current input system may belong to another engine, whose pointer must not act on this
    // one's UI.
    if (input && &input->engine() != &engine_) input = nullptr;
    ui_.Paint(engine_, input, *painter_);
    // Overlays add to the same painter after the UI and before the flush, so they come out on top
    // of it.
    for (const Overlay& overlay : overlays_) overlay(*painter_, width, height);
    stats_.drawCalls += painter_->Flush(sprite_, width, height);
    // After the UI, so these small pictures lie over the widgets.
    DrawOverlayCameras(width, height);
    glBindVertexArray(0);

    // Time spent issuing the calls; GL may still be working on them afterwards.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws the world as one camera sees it. The camera position and axes are set before Gather
// because trails and particles are built facing them. With main false, shadows, clear and sky are
// skipped and the world goes over what is already there.
void GlRenderer::DrawWorld(const Camera& camera, bool main) {
    viewProj_ = camera.DrawViewProjection();
    cameraPos_ = camera.transform().Position() + camera.Shake();
    cameraRight_ = camera.transform().Right();
    cameraUp_ = camera.transform().Up();
    Gather(camera);
    if (main) {
        // The shadow map first, even before the picture is cleared: the
        // picture's target is then switched away from and back to with
        // nothing of it to hand over (a tiled GPU would store the cleared
        // tiles and load them again; a software one rasterises the clear on
        // its own). The overlay cameras' small views read the same map.
        DrawShadows(camera);
        ClearPicture();
        DrawSky(camera);
    }
    // Outward faces appear clockwise through the mirrored view.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later surface at exactly the same depth still draw.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    DrawGroups(false);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are hidden by opaque ones but write no depth, so they do not cut holes in
    // one another. Additive sprites come last, over the alpha-blended ones.
    glDepthMask(GL_FALSE);
    DrawSprites(worldAlpha_, false);
    DrawGroups(true);
    DrawSprites(worldAdditive_, true);
    // Depth clears obey this mask too, so leaving it off would carry into later clears.
    glDepthMask(GL_TRUE);
}

void GlRenderer::ClearPicture() {
    glClearColor(skyHorizon_.r, skyHorizon_.g, skyHorizon_.b, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawOverlayCameras(int width, int height) {
    overlayCameras_.clear();
    Camera::AllCameras(engine_, overlayCameras_);
    for (const Camera* camera : overlayCameras_) {
        if (!camera->overlay) continue;
        // The rect is in fractions of the screen, from the bottom left as GL counts: (0.75, 0,
        // 0.25, 0.25) on 800 by 600 is a 200 by 150 picture at x = 600.
        const Vec4& r = camera->rect;
        const int x = static_cast<int>(r.x * static_cast<float>(width));
        const int y = static_cast<int>(r.y * static_cast<float>(height));
        const int w = static_cast<int>(r.z * static_cast<float>(width));
        const int h = static_cast<int>(r.w * static_cast<float>(height));
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        // Its own depth, so the widgets beneath do not hide the picture.
        glEnable(GL_SCISSOR_TEST);
        // A clear ignores the viewport but obeys the scissor; without it the depth of the whole
        // screen would go.
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        DrawWorld(*camera, false);
    }
    glViewport(0, 0, width, height);
}

// One triangle behind everything: it neither tests nor writes depth, so whatever is drawn later
// covers it. The inverse matrix lets the shader get from screen positions back to world
// directions.
void GlRenderer::DrawSky(const Camera& camera) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky_.Use();
    sky_.Set("u_invViewProj", glm::inverse(camera.DrawViewProjection()));
    sky_.Set("u_camPos", cameraPos_);
    sky_.Set("u_skyTop", skyTop_);
    sky_.Set("u_skyHorizon", skyHorizon_);
    sky_.Set("u_skyBottom", skyBottom_);
    sky_.Set("u_lightDir", lightDir_);
    sky_.Set("u_clouds", clouds_);
    sky_.Set("u_time", time_);
    // The core profile refuses to draw without a vertex array bound, even when no attributes are
    // read.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// Rebuilds the draw lists from scratch for each camera, so the lists of the camera before are gone
// once this runs. Clearing keeps their memory.
void GlRenderer::Gather(const Camera& camera) {
    for (auto& g : groups_) g.clear();
    worldAlpha_.Clear();
    worldAdditive_.Clear();

    for (Renderer* r : Renderer::Enabled(engine_)) {
        if (!r->gameObject().ActiveInHierarchy()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(r)) {
            // A registered mesh wins over a figure of the same name, and an unknown name is shown
            // as a box so that the mistake is visible.
            if (int index = meshRegistry_.Find(mesh->mesh); index >= 0) {
                AddMesh(*mesh, index);
            } else if (const Figure* figure = poseRegistry_.Find(mesh->mesh)) {
                AddFigure(*mesh, *figure, mesh->mesh, {});
            } else {
                WarnOnce("MeshRenderer: unknown mesh '" + mesh->mesh + "', drawn as a box");
                AddMesh(*mesh, MeshRegistry::kBox);
            }
        } else if (auto* body = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            if (const Figure* figure = poseRegistry_.FindOrDefault(body->mesh)) {
                AddFigure(*body, *figure, body->mesh, body->poseState);
            } else {
                WarnOnce("SkinnedMeshRenderer: no figure for mesh '" + body->mesh + "'");
            }
        }
    }
    // Trails are renderers too but match neither cast above; they are collected here as
    // camera-facing quads.
    AddTrails(camera);
    AddParticles(camera);
}

void GlRenderer::AddMesh(const MeshRenderer& r, int mesh) {
    const MeshStyle& style = meshRegistry_.Entries()[static_cast<size_t>(mesh)].style;
    Look look = LookOf(r.SharedMaterial(), Color{0.8f, 0.8f, 0.8f, 1});
    Mat4 model = r.transform().LocalToWorldMatrix();
    // The material's colour and texture placement travel with the instance, so different materials
    // share a draw if mesh, shading and transparency agree.
    Group(mesh, look).push_back({model, look.color, look.uvst});
    if (style.showsLabel && !r.label.empty()) AddLabel(r, model);
}

void GlRenderer::AddFigure(const Renderer& r, const Figure& figure, std::string_view mesh,
                           std::string_view poseState) {
    // Phase by object so a crowd of figures does not move in lockstep.
    float phase = static_cast<float>(r.InstanceId() % 97) * 0.137f;
    // The phase runs in 97 steps: id 100 leaves remainder 3 and runs 0.411 seconds ahead. An
    // Animator on the object or above it is handed over along with the pose state, and the figure
    // decides between them.
    FigureRequest request{.renderer = r,
                          .mesh = mesh,
                          .animator = r.gameObject().GetComponentInParent<Animator>(),
                          .poseState = poseState,
                          .time = time_ + phase,
                          .root = r.transform().LocalToWorldMatrix()};
    // The figure appends its boxes straight to the default box group, so a whole crowd is drawn in
    // the same call as plain boxes.
    figure(request, Group(MeshRegistry::kBox, Look{}));
}

void GlRenderer::AddLabel(const MeshRenderer& r, const Mat4& model) {
    if (!font_.Loaded()) return;
    // Laid on the top face, reading left to right along the mesh's X with
    // the letters' tops towards +Z, which is how a camera behind and above sees it.
    Vec3 right(model[0]), forward(model[2]);
    // The matrix columns are the mesh's axes with its scale in them. A flattened axis has no
    // direction, and dividing by its length would give NaN, so such a mesh gets no label.
    float sx = glm::length(right), sz = glm::length(forward);
    if (sx < 1e-4f || sz < 1e-4f) return;
    right /= sx;
    forward /= sz;
    // The top of a mesh one unit high, lifted 0.01 in world space so that the letters do not fight
    // with the face for depth.
    Vec3 top = Vec3(model * Vec4(0, 0.5f, 0, 1)) + Vec3(0, 0.01f, 0);
    // Font sizes serve as world units here. A face 2 wide and 1 deep gives min(0.7, 0.9) = 0.7,
    // limited by its depth.
    float size = std::min(sz * 0.7f, sx * 0.45f);
    float width = font_.Measure(r.label, size);
    float capHeight = size * font_.Ascent();
    glyphs_.clear();
    font_.Layout(r.label, size, glyphs_);
    Vec4 extra(0, 0, 0, static_cast<float>(SpriteShape::Glyph));
    for (int pass = 0; pass < 2; ++pass) {
        // A soft dark copy underneath keeps the white readable on pale faces.
        Vec3 shift = pass == 0 ? right * (size * 0.04f) - forward * (size * 0.04f) : Vec3(0);
        Vec4 color = pass == 0 ? Vec4(0, 0, 0, 0.35f) : Vec4(1, 1, 1, 1);
        for (const GlyphQuad& g : glyphs_) {
            auto at = [&](float x, float y) {
                // Half the text width and half the capital height are taken off, which centres the
                // line on the face.
                return top + shift + right * (x - width * 0.5f) + forward * (y - capHeight * 0.5f);
            };
            const Vec3 p[4] = {at(g.min.x, g.min.y), at(g.max.x, g.min.y), at(g.max.x, g.max.y),
                               at(g.min.x, g.max.y)};
            // The atlas has its rows from the top down, so the lower corners of the quad take
            // uvMax.y.
            const Vec2 uv[4] = {{g.uvMin.x, g.uvMax.y},
                                {g.uvMax.x, g.uvMax.y},
                                {g.uvMax.x, g.uvMin.y},
                                {g.uvMin.x, g.uvMin.y}};
            worldAlpha_.Quad(p, uv, color, extra);
        }
    }
}

void GlRenderer::AddTrails(const Camera& camera) {
    (void)camera;
    const auto& kinds = shadingRegistry_.Entries();
    for (Renderer* r : Renderer::Enabled(engine_)) {
        auto* trail = dynamic_cast<TrailRenderer*>(r);
        if (!trail || !trail->gameObject().ActiveInHierarchy()) continue;
        const auto& pts = trail->Points();
        // A ribbon needs at least one segment.
        if (pts.size() < 2) continue;
        Material* m = trail->SharedMaterial();
        Color tint = TintOf(m);
        bool additive =
            m && kinds[static_cast<size_t>(ShadingOf(m))].kind.mode == ShadingMode::Glow;
        SpriteBatch& batch = additive ? worldAdditive_ : worldAlpha_;
        const Vec2 uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const Vec4 extra(0);
        // Works out the ribbon's two borders and colour at point i. The side direction is at right
        // angles to both the path and the line to the eye, which turns the flat of the ribbon to
        // the camera. The path direction comes from the neighbours on both sides, or from one at
        // the ends.
        auto edge = [&](size_t i, Vec3& left, Vec3& rightPt, Vec4& color) {
            Vec3 prev = pts[i == 0 ? 0 : i - 1].position,
                 next = pts[std::min(i + 1, pts.size() - 1)].position;
            Vec3 tangent = next - prev;
            // Neighbours in the same place give no direction, so a fixed one stands in.
            if (glm::dot(tangent, tangent) < 1e-10f) tangent = Vec3(0, 0, 1);
            Vec3 toEye = cameraPos_ - pts[i].position;
            Vec3 side = glm::cross(tangent, toEye);
            float len = glm::length(side);
            // Looking straight along the trail makes the cross product vanish, and normalising it
            // would divide by zero.
            side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
            float age =
                Clamp01(static_cast<float>(time_ - pts[i].born) / std::max(trail->time, 1e-3f));
            float t =
                1 - static_cast<float>(i) / static_cast<float>(pts.size() - 1);  // 0 at the head
            // Narrows to 30% at the tail: width 0.3 gives half widths of 0.15 at the head and
            // 0.045 at the oldest point.
            float w = trail->width * 0.5f * (1 - 0.7f * t);
            left = pts[i].position - side * w;
            rightPt = pts[i].position + side * w;
            // Whichever is further on decides, age or place in the trail, so the tail reaches
            // endColor even if its points are young.
            Color c = Color::Lerp(trail->startColor, trail->endColor, std::max(age, t));
            if (trail->rainbow) {
                // The hue goes round once in about 17 points and scrolls with time; alpha still
                // comes from the fade above.
                Vec3 h = HueRgb(static_cast<float>(i) * 0.06f - time_ * 0.8f);
                c.r = h.r;
                c.g = h.g;
                c.b = h.b;
            }
            color = Vec4(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec3 l0, r0, l1, r1;
            Vec4 c0, c1;
            // Neighbouring segments compute the same borders for the point they share, so the
            // ribbon has no gaps.
            edge(i, l0, r0, c0);
            edge(i + 1, l1, r1, c1);
            const Vec3 p[4] = {l0, r0, r1, l1};
            const Vec4 colors[4] = {c0, c0, c1, c1};
            batch.Quad(p, uv, colors, extra);
        }
    }
}

void GlRenderer::AddParticles(const Camera& camera) {
    (void)camera;
    const auto& kinds = shadingRegistry_.Entries();
    for (ParticleSystem* ps : ParticleSystem::Enabled(engine_)) {
        if (ps->ParticleCount() == 0) continue;
        const Material* m = ps->material.Get();
        // Without a material particles are added as light. Those with random colours are blended
        // normally instead, since adding them up would wash the hues out to white.
        bool additive =
            !ps->randomColor &&
            (!m || kinds[static_cast<size_t>(ShadingOf(m))].kind.mode == ShadingMode::Glow);
        SpriteBatch& batch = additive ? worldAdditive_ : worldAlpha_;
        Color tint = TintOf(m);
        SpriteShape shape = ps->randomColor ? SpriteShape::Solid : SpriteShape::SoftDot;
        Vec4 extra(0, 0, 0, static_cast<float>(shape));
        const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& p : ps->Particles()) {
            float life = Clamp01(p.age / std::max(p.lifetime, 1e-3f));
            // Slow at first, then quick: half way through its life a particle still has 0.75 of
            // its alpha.
            float fade = 1 - life * life;
            // Random-coloured pieces are drawn at 60% of their size and keep it; soft dots grow by
            // up to 30% as they age.
            float half = p.size * 0.5f * (ps->randomColor ? 0.6f : 1.0f + 0.3f * life);
            float a = p.spin * p.age;
            // The camera's right and up axes turned by the particle's angle, so the quad spins yet
            // stays facing the camera.
            Vec3 ax = (cameraRight_ * std::cos(a) + cameraUp_ * std::sin(a)) * half;
            Vec3 ay = (-cameraRight_ * std::sin(a) + cameraUp_ * std::cos(a)) * half;
            const Vec3 q[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                               p.position - ax + ay};
            batch.Quad(q, uv,
                       Vec4(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                            p.color.a * tint.a * fade),
                       extra);
            // Counted on each Gather, so an overlay camera adds the same particles again.
            ++stats_.particles;
        }
    }
}

// Splits the casters into still and moving ones and draws as few as it can. A caster counts as
// still after its bytes have stayed the same for kSettleFrames frames; those live in a map that is
// reused until something about them changes, while the moving ones are drawn each frame over a
// copy of it. It reads groups_, so Gather must come first, and DrawGroups afterwards picks the map
// by stillMap_.valid and shadowRead_.
void GlRenderer::DrawShadows(const Camera& camera) {
    // Cleared before the early return, so that DrawGroups then draws unshadowed instead of reading
    // an old map.
    stillMap_.valid = shadowsDrawn_ = false;
    if (!shadowsWanted_ || !stillMap_.map.Ready() || !shadowMaps_[0].Ready() ||
        !shadowMaps_[1].Ready()) {
        return;
    }
    // The stretch of course a player reads, from the runner's feet to well
    // ahead: about where the view's centre line meets the course and on.
    const Vec3 focus = cameraPos_ + camera.transform().Forward() * 36.0f;
    const float radius = 30;
    // The map that was not read last: with shadowRead_ at 0 this is map 1.
    ShadowMap& map = shadowMaps_[1 - shadowRead_];
    map.Fit(focus, lightDir_, radius);
    // Compared before the still map is fitted to the new box on the next line, or the difference
    // would be lost.
    const bool reframed = stillMap_.map.LightViewProj() != map.LightViewProj();
    stillMap_.map.Fit(focus, lightDir_, radius);

    // Every caster in the same order as the frame before (Gather's), so a
    // slot that holds the same bytes is the same piece, still. Only what
    // reaches into the light's box is drawn: the rest would be clipped away
    // after its vertices were shaded. Molten or glowing surfaces give light;
    // they cast nothing. The kinds of one mesh share a draw here.
    const auto& kinds = shadingRegistry_.Entries();
    int casters = 0;
    bool stillChanged = reframed;
    for (size_t mesh = 0; mesh < meshes_.size(); ++mesh) {
        CasterSlots& slots = slots_[mesh];
        slots.moving.clear();
        slots.still.clear();
        const GpuMesh& gpu = *meshes_[mesh].mesh;
        size_t slot = 0;
        if (gpu.IndexCount() > 0) {
            for (int shading : kindOrder_) {
                const ShadingKind& kind = kinds[static_cast<size_t>(shading)].kind;
                if (kind.mode == ShadingMode::Glow || kind.mode == ShadingMode::Noise) continue;
                Look look;
                look.shading = shading;
                for (const Instance& instance : groups_[GroupIndex(static_cast<int>(mesh), look)]) {
                    // A slot beyond last frame's count is a new caster and starts with no still
                    // frames.
                    if (slot == slots.last.size()) {
                        slots.last.push_back(instance);
                        slots.stillFrames.push_back(0);
                    } else if (std::memcmp(&slots.last[slot], &instance, sizeof(Instance)) != 0) {
                        slots.last[slot] = instance;
                        slots.stillFrames[slot] = 0;
                    } else if (slots.stillFrames[slot] < kSettleFrames) {
                        ++slots.stillFrames[slot];
                    }
                    const Mat4& m = instance.model;
                    // The bounding sphere grows with the longest axis, so an uneven scale stays
                    // inside it: (1, 3, 1) turns radius 0.5 into 1.5.
                    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])),
                                                  glm::length(Vec3(m[2]))});
                    const Vec3 centre(m * Vec4(gpu.BoundsCentre(), 1));
                    if (map.Reaches(centre, gpu.BoundsRadius() * scale)) {
                        auto& list =
                            slots.stillFrames[slot] >= kSettleFrames ? slots.still : slots.moving;
                        list.push_back(instance);
                    }
                    // Advances even for casters outside the light's box; otherwise a box that
                    // moves would renumber all that follow.
                    ++slot;
                }
            }
        }
        // Slots past this frame's last caster are forgotten, so whatever fills them later starts
        // afresh.
        slots.last.resize(slot);
        slots.stillFrames.resize(slot);
        // Compared with what the still map was last drawn from, not with the previous frame.
        stillChanged = stillChanged || !Same(slots.still, slots.stillDrawn);
        casters += static_cast<int>(slots.still.size() + slots.moving.size());
    }
    stats_.shadowCasters = casters;

    // Both maps are filled with the same state, so that still and moving casters give matching
    // depths.
    auto drawInto = [this](ShadowMap& target, bool still) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Faces turned from the sun lie behind its own faces of the same
        // piece (every mesh is closed or seen only from outside, as the
        // picture culls them too), so they would only double the fill. The
        // sun's view is not mirrored: outward faces come counter-clockwise.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        // Pushes the casters' depth back a little so lit faces do not shade themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        shadow_.Use();
        shadow_.Set("u_viewProj", target.LightViewProj());
        for (size_t mesh = 0; mesh < meshes_.size(); ++mesh) {
            const auto& list = still ? slots_[mesh].still : slots_[mesh].moving;
            if (list.empty()) continue;
            meshes_[mesh].mesh->DrawInstanced(list, InstanceStream::Shadow);
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
    };
    // The still casters keep a map of their own, drawn again only when one
    // of them moves, leaves or settles, or the box jumps to the next grid
    // point: the level's pieces are drawn once every few metres of running.
    if (stillChanged || !stillMap_.drawn) {
        stillMap_.map.Begin();
        drawInto(stillMap_.map, true);
        stillMap_.map.End();
        for (size_t mesh = 0; mesh < meshes_.size(); ++mesh) {
            // Kept as the record of what the map now holds, for the comparison in later frames.
            slots_[mesh].stillDrawn = slots_[mesh].still;
        }
        stillMap_.drawn = true;
    }
    shadowsDrawn_ = true;
    bool anyMoving = false;
    for (const CasterSlots& slots : slots_) anyMoving = anyMoving || !slots.moving.empty();
    if (!anyMoving) {
        // Tells DrawGroups to read the still map directly, which saves the copy.
        stillMap_.valid = true;  // read as it is
        return;
    }
    // The moving ones over a copy of it, into one of two maps taking turns:
    // drawing never waits for the picture before to finish reading it.
    map.BeginCopyOf(stillMap_.map);
    drawInto(map, false);
    map.End();
    // Flipped only after drawing, so this frame reads the finished map and the next one that needs
    // a copy writes to the other.
    shadowRead_ = 1 - shadowRead_;
}

// What the world and sprite shaders share. The program is put in use first because uniforms go to
// the current one.
void GlRenderer::SetWorldUniforms(ShaderProgram& p) {
    p.Use();
    p.Set("u_viewProj", viewProj_);
    p.Set("u_camPos", cameraPos_);
    p.Set("u_fog", fog_);
    p.Set("u_fogColor", fogColor_);
}

// Draws the opaque or the blended half of the groups, one instanced call for each list that is not
// empty. Uniforms the whole pass shares are set once; those of a shading kind or mesh are set per
// list.
void GlRenderer::DrawGroups(bool transparent) {
    SetWorldUniforms(world_);
    world_.Set("u_lightDir", lightDir_);
    world_.Set("u_lightColor", lightColor_);
    world_.Set("u_skyTop", skyTop_);
    world_.Set("u_skyHorizon", skyHorizon_);
    world_.Set("u_skyBottom", skyBottom_);
    world_.Set("u_ambient", ambient_);
    world_.Set("u_time", time_);
    // The same choice DrawShadows made: the still map alone, or the last one finished with moving
    // casters over it.
    const ShadowMap& map = stillMap_.valid ? stillMap_.map : shadowMaps_[shadowRead_];
    world_.Set("u_shadowMatrix", map.TextureMatrix());
    world_.Set("u_shadowWindow", map.Window());
    world_.Set("u_shadows", shadowsDrawn_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, map.Texture());
    // Back to unit 0, so later binds do not replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    world_.Set("u_shadowMap", 1);
    const auto& kinds = shadingRegistry_.Entries();
    for (size_t mesh = 0; mesh < meshes_.size(); ++mesh) {
        const MeshStyle& style = meshRegistry_.Entries()[mesh].style;
        // A mesh with nothing to draw carries only a label.
        if (meshes_[mesh].mesh->IndexCount() == 0) continue;
        for (int shading : kindOrder_) {
            Look look;
            look.shading = shading;
            look.transparent = transparent;
            auto& list = groups_[GroupIndex(static_cast<int>(mesh), look)];
            if (list.empty()) continue;
            const ShadingKind& kind = kinds[static_cast<size_t>(shading)].kind;
            // Blending is disabled in the opaque pass, so the function matters only here: glowing
            // kinds add, others mix.
            if (transparent) {
                glBlendFunc(GL_SRC_ALPHA,
                            kind.mode == ShadingMode::Glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            world_.Set("u_mode", static_cast<int>(kind.mode));
            world_.Set("u_pattern", static_cast<int>(kind.pattern));
            world_.Set("u_shine", kind.shine);
            world_.Set("u_emission", kind.emission);
            world_.Set("u_noiseCalm", kind.calm);
            world_.Set("u_noiseBright", kind.bright);
            world_.Set("u_noiseGlint", kind.glint);
            world_.Set("u_edges", style.faceEdges ? 1 : 0);
            meshes_[mesh].mesh->DrawInstanced(list);
            ++stats_.drawCalls;
            stats_.instances += static_cast<int>(list.size());
        }
    }
    // The last list may have left additive blending set.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawSprites(SpriteBatch& batch, bool additive) {
    if (batch.Empty()) return;
    SetWorldUniforms(sprite_);
    glActiveTexture(GL_TEXTURE0);
    // Bound for every batch, as label glyphs share the alpha batch with trails and particles.
    glBindTexture(GL_TEXTURE_2D, font_.Texture());
    sprite_.Set("u_font", 0);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (batch.Flush()) ++stats_.drawCalls;
    // Restores the normal mix that DrawWorld set, since DrawSprites may have switched to adding.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace eng::gl
