/*
 * Lays out a test course along +z from primitive meshes and hands back raw pointers to the parts a
 * caller moves or reads. Build first writes the shared render settings, then walks a cursor z from
 * the start platform through the segments to the finish stair, and last adds the runner and the
 * camera. Each section is placed relative to z, so z must be advanced only after the pieces that
 * depend on its old value. Layout and colours come from loop indices and fixed formulas, with no
 * random numbers, so equal options give an equal course.
 */
#include "bench/render/BenchCourse.h"

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace bench {

using namespace eng;

namespace {
// Makes a new material on every call; pieces share one only when they are passed the same pointer,
// as with the Palette entries.
std::shared_ptr<Material> Mat(const Color& c, const char* shading = "Lit") {
    auto m = std::make_shared<Material>();
    m->shading = shading;
    m->SetColor("_Color", c);
    return m;
}

struct Palette {
    std::shared_ptr<Material> ground = Mat({0.36f, 0.62f, 0.98f, 1});
    std::shared_ptr<Material> groundSide = Mat({0.98f, 0.52f, 0.62f, 1});
    std::shared_ptr<Material> rail = Mat({0.93f, 0.93f, 0.96f, 1});
    std::shared_ptr<Material> saw = Mat({0.82f, 0.84f, 0.9f, 1});
    std::shared_ptr<Material> sawBase = Mat({0.98f, 0.35f, 0.25f, 1});
    std::shared_ptr<Material> stick = Mat({1.0f, 0.78f, 0.1f, 1});
    std::shared_ptr<Material> glow = Mat({1, 1, 1, 1}, "AdditiveGlow");
    std::shared_ptr<Material> pickup = Mat({1.0f, 0.72f, 0.05f, 1});
    std::shared_ptr<Material> gem = Mat({0.2f, 0.95f, 0.85f, 1});
    std::shared_ptr<Material> lava = Mat({1, 1, 1, 1}, "Lava");
    std::shared_ptr<Material> treadmill = Mat({0.3f, 0.3f, 0.38f, 1}, "Stripes");
    std::shared_ptr<Material> outfit = Mat({0.95f, 0.25f, 0.3f, 1});
    std::shared_ptr<Material> skin = Mat({1.0f, 0.8f, 0.64f, 1});
    // The glow takes a second colour, whose alpha of 0.35 is separate from the opaque white that
    // Mat stored under "_Color".
    Palette() { glow->SetColor("_TintColor", {1.0f, 0.95f, 0.55f, 0.35f}); }
};

// Position, angles and scale are set as local values, so a child also inherits its parent's scale.
// It does not touch the piece count; callers that want a piece counted must do that themselves.
GameObject* Piece(Engine& e, const char* name, const char* mesh, const std::shared_ptr<Material>& m,
                  const Vec3& pos, const Vec3& scale, const Vec3& euler = Vec3(0),
                  Transform* parent = nullptr) {
    GameObject* o = e.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    r->SetSharedMaterial(m);
    return o;
}
}  // namespace

std::shared_ptr<Material> BenchCourse::SkyMaterial(CourseSky sky) {
    auto m = std::make_shared<Material>();
    switch (sky) {
        case CourseSky::City1:
            m->SetColor("_SkyTop", {0.22f, 0.5f, 0.95f, 1});
            m->SetColor("_SkyHorizon", {0.74f, 0.9f, 1.0f, 1});
            m->SetColor("_SkyBottom", {0.5f, 0.68f, 0.9f, 1});
            m->SetColor("_Clouds", {1, 1, 1, 0.35f});
            break;
        case CourseSky::City2:
            m->SetColor("_SkyTop", {0.42f, 0.3f, 0.78f, 1});
            m->SetColor("_SkyHorizon", {1.0f, 0.72f, 0.6f, 1});
            m->SetColor("_SkyBottom", {0.75f, 0.5f, 0.62f, 1});
            m->SetColor("_Clouds", {1, 1, 1, 0.2f});
            break;
        case CourseSky::Cloudy:
            m->SetColor("_SkyTop", {0.45f, 0.68f, 0.95f, 1});
            m->SetColor("_SkyHorizon", {0.9f, 0.95f, 1.0f, 1});
            m->SetColor("_SkyBottom", {0.82f, 0.88f, 0.96f, 1});
            m->SetColor("_Clouds", {1, 1, 1, 0.85f});
            break;
    }
    return m;
}

// City1 and Cloudy repeat the "_SkyHorizon" colour of SkyMaterial exactly and City2 stays close to
// it, so distant pieces fade into the sky. Change the two together, or far geometry will stand out
// against the horizon.
Color BenchCourse::FogColor(CourseSky sky) {
    switch (sky) {
        case CourseSky::City1:
            return {0.74f, 0.9f, 1.0f, 1};
        case CourseSky::City2:
            return {1.0f, 0.74f, 0.64f, 1};
        case CourseSky::Cloudy:
            return {0.9f, 0.95f, 1.0f, 1};
    }
    // Reached only with a value outside the enum.
    return {};
}

void BenchCourse::FollowWithCamera(const Vec3& target) const {
    // Allows the call on a BenchCourse that was not built, whose camera is still null.
    if (!camera) return;
    // The target's x is dropped, so the camera stays on the centre line when the runner moves
    // sideways. A target at (0, 0, 4) puts it at (0, 7.5, -5.5).
    camera->transform().SetPosition(Vec3(0, target.y, target.z) + Vec3(0, 7.5f, -9.5f));
    camera->transform().SetEulerAngles({24, 0, 0});
}

BenchCourse BenchCourse::Build(Engine& e, const CourseOptions& options) {
    Palette p;
    BenchCourse t;
    int pieces = 0;
    // Counting wrapper for unparented pieces. Anything made through Piece directly has to raise
    // the counter by hand.
    auto piece = [&](const char* name, const char* mesh, const std::shared_ptr<Material>& m,
                     const Vec3& pos, const Vec3& scale, const Vec3& euler = Vec3(0)) {
        ++pieces;
        return Piece(e, name, mesh, m, pos, scale, euler);
    };

    // These settings are reached through a global accessor and outlive this call, so a later Build
    // replaces the sky and fog of an earlier one.
    RenderSettings& settings = RenderSettings::Current();
    settings.SetSkybox(SkyMaterial(options.sky));
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = FogColor(options.sky);
    settings.fogStartDistance = 50;
    settings.fogEndDistance = 250;
    settings.ambientIntensity = 0.4f;

    GameObject* sun = e.CreateGameObject("Directional Light");
    sun->transform().SetEulerAngles({50, -35, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;

    // Start platform.
    float z = 0;
    piece("Ground", "Box", p.ground, {0, -0.5f, 10}, {7, 1, 30});
    piece("GroundBase", "Box", p.groundSide, {0, -2.5f, 10}, {6.6f, 3, 29.6f});
    // The platform is centred on 10 and 30 long, so it ends at 25, where the first segment begins.
    z = 25;

    for (int s = 0; s < options.segments; ++s) {
        // Pickups of the three sizes across the path.
        const float sizes[3] = {0.6f, 1.0f, 2.5f};
        // Pickups go 10, 7 and 4 units before the segment's start, on the end of the platform
        // already laid. The quarter turn about z lays each cylinder's long y axis across the path.
        for (int i = 0; i < 3; ++i) {
            piece("StickPickup", "Cylinder", p.pickup, {(i - 1) * 2.0f, 0.9f, z - 10 + i * 3.0f},
                  {0.16f, sizes[i] * 0.5f, 0.16f}, {0, 0, 90});
        }
        // A gap with two rails to ride the stick over.
        const float gap = 24;
        for (float side : {-1.0f, 1.0f}) {
            piece("Rail", "Cylinder", p.rail, {side * 3.4f, 0.9f, z + gap * 0.5f},
                  {0.22f, gap * 0.5f + 1, 0.22f}, {90, 0, 0});
            // Four posts for three spans: with a gap of 24 they stand at 0, 8, 16 and 24, the
            // first and last at the platform edges.
            for (int k = 0; k <= 3; ++k) {
                piece("RailPost", "Box", p.rail, {side * 3.4f, -3.0f, z + k * gap / 3},
                      {0.25f, 7.8f, 0.25f});
            }
        }
        // Gems over the gap.
        for (int g = 0; g < 6; ++g) {
            piece("Gem", "Gem", p.gem, {0, 2.6f + 0.3f * std::sin(g * 0.9f), z + 3 + g * 3.2f},
                  {0.6f, 0.6f, 0.6f}, {0, g * 25.0f, 0});
        }
        // From here z is the far edge of the gap, where the platform starts.
        z += gap;
        // A platform with saws beside the path.
        float len = 34;
        piece("Ground", "Box", p.ground, {0, -0.5f, z + len * 0.5f}, {7, 1, len});
        // Slightly narrower and shorter than the slab above, leaving an inset of 0.2 on every
        // side.
        piece("GroundBase", "Box", p.groundSide, {0, -2.5f, z + len * 0.5f}, {6.6f, 3, len - 0.4f});
        for (int k = 0; k < 3; ++k) {
            float side = (k % 2) ? 1.0f : -1.0f;
            float sz = z + 6 + k * 9;
            piece("Saw", "Saw", p.saw, {side * 4.3f, 1.2f, sz}, {2.6f, 2.6f, 2.6f},
                  {0, 90, k * 20.0f});
            piece("SawBase", "Box", p.sawBase, {side * 4.3f, 0.25f, sz}, {0.5f, 0.5f, 2.2f});
        }
        // Lava pool and a treadmill band.
        piece("Lava", "Box", p.lava, {0, 0.02f, z + len - 7}, {7.02f, 0.06f, 5});
        piece("Treadmill", "Box", p.treadmill, {0, 0.03f, z + 4}, {3, 0.06f, 5});
        for (int g = 0; g < 5; ++g) {
            piece("Gem", "Gem", p.gem, {(g % 3 - 1) * 1.8f, 0.8f, z + 12 + g * 2.5f},
                  {0.6f, 0.6f, 0.6f}, {0, g * 40.0f, 0});
        }
        // A segment is 24 + 34 = 58 long, so three of them put the finish at 25 + 174 = 199.
        z += len;
        // Props add 24 pieces to the 34 of a bare segment.
        if (options.props) {
            // Buildings or cloud banks left and right, out of the way of the course.
            for (int k = 0; k < 12; ++k) {
                float bz = z - len - 20 + k * 7.0f;
                // Varies the height from 4 up to, but not including, 20 without random numbers: k
                // = 1 in segment 0 gives 4 + 37 mod 16 = 9.
                float h = 4 + std::fmod(k * 37.0f + s * 11.0f, 16.0f);
                for (float side : {-1.0f, 1.0f}) {
                    float bx = side * (30 + std::fmod(k * 13.0f, 12.0f));
                    if (options.sky == CourseSky::Cloudy) {
                        piece("Cloud", "Sphere", Mat({1, 1, 1, 1}),
                              {bx, -12 + std::fmod(k * 7.0f, 5.0f), bz}, {14, 7, 12});
                    } else {
                        Color c = (k % 3 == 0)   ? Color{0.99f, 0.82f, 0.62f, 1}
                                  : (k % 3 == 1) ? Color{0.62f, 0.82f, 0.99f, 1}
                                                 : Color{0.96f, 0.7f, 0.82f, 1};
                        // Rotates the channels for the second city. The right side is fully built
                        // before the assignment, so it reads the old c throughout.
                        if (options.sky == CourseSky::City2) c = Color{c.b, c.r * 0.85f, c.g, 1};
                        // Height and centre are offset together so that every base sits at -45
                        // while the roof is at h - 15, which is -6 for h = 9.
                        piece("Building", "Box", Mat(c), {bx, h * 0.5f - 30, bz}, {8, h + 30, 6});
                    }
                }
            }
        }
    }

    // The finish stair: ten tiles stepping down, each with its multiplier.
    t.finish = e.CreateGameObject("Finish");
    // Tiles and rails below are children with local positions, so the whole stair moves with this
    // object.
    t.finish->transform().SetPosition({0, 0, z});
    t.finishZ = z;
    for (int i = 0; i < 10; ++i) {
        float hue = static_cast<float>(i) / 10.0f;
        // Turns the hue into red, green and blue ramps, then squeezes each into 0.4 to 0.95 for
        // pastel tones. Tile 0 becomes (0.95, 0.4, 0.4); the hue stops at 0.9, so the last tile
        // does not return to that red.
        Color c{Clamp01(std::fabs(hue * 6 - 3) - 1) * 0.55f + 0.4f,
                Clamp01(2 - std::fabs(hue * 6 - 2)) * 0.55f + 0.4f,
                Clamp01(2 - std::fabs(hue * 6 - 4)) * 0.55f + 0.4f, 1};
        GameObject* tile =
            Piece(e, "FinishTile", "FinishTile", Mat(c), {0, -0.5f - i * 0.6f, 3 + i * 4.0f},
                  {7, 1, 3.9f}, Vec3(0), &t.finish->transform());
        ++pieces;
        tile->GetComponent<MeshRenderer>()->label = "X" + std::to_string(i + 1);
    }
    for (float side : {-1.0f, 1.0f}) {
        Piece(e, "FinishRail", "Cylinder", p.rail, {side * 3.4f, 0.9f, 20}, {0.22f, 20, 0.22f},
              {90, 0, 0}, &t.finish->transform());
        ++pieces;
    }

    // The runner: body, stick across it with its glow, trail and sparks.
    t.runner = e.CreateGameObject("Player");
    t.runner->tag = "Player";
    t.runner->transform().SetPosition({0, 0, 4});
    t.body = t.runner->AddComponent<SkinnedMeshRenderer>();
    t.body->SetMesh("boy");
    t.body->SetMaterials({p.skin, p.outfit});  // this model takes its two the other way round
    t.body->poseState = "Run";
    // The runner's parts are left out of the piece count, since they move with it.
    t.stick = Piece(e, "Stick", "Cylinder", p.stick, {0, 1.3f, 0.42f}, {0.13f, 4, 0.13f},
                    {0, 0, 90}, &t.runner->transform());
    // As a child of the stick this scale multiplies the stick's own: 1.6 times as thick and 1.01
    // times as long, so the glow encloses it at any stick length.
    Piece(e, "StickGlow", "Cylinder", p.glow, {0, 0, 0}, {1.6f, 1.01f, 1.6f}, Vec3(0),
          &t.stick->transform());
    GameObject* trailObject = e.CreateGameObject("RainbowTrail", &t.stick->transform());
    t.trail = trailObject->AddComponent<TrailRenderer>();
    t.trail->rainbow = true;
    t.trail->width = 0.5f;
    // Starts switched off; the caller turns it on when it wants the trail drawn.
    t.trail->emitting = false;
    // Parented to the runner, not the stick, so the stick's stretched scale and quarter turn do
    // not affect the offset. Its x of 3.4 matches the right-hand rail.
    GameObject* sparkObject = e.CreateGameObject("SparkPs", &t.runner->transform());
    sparkObject->transform().SetLocalPosition({3.4f, 1.3f, 0.4f});
    t.sparks = sparkObject->AddComponent<ParticleSystem>();
    t.sparks->loop = true;
    t.sparks->rateOverTime = 40;
    t.sparks->startColor = {1.0f, 0.8f, 0.3f, 1};
    t.sparks->startSize = 0.25f;
    t.sparks->gravityModifier = 0.6f;
    t.sparks->startLifetime = 0.5f;

    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    t.camera = cam->AddComponent<Camera>();
    t.camera->fieldOfView = 60;
    // Must come after t.camera is set, because FollowWithCamera does nothing without one.
    t.FollowWithCamera(t.runner->transform().Position());
    t.staticPieces = pieces;
    return t;
}

}  // namespace bench
