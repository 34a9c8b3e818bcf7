// What the renderer puts on screen, read back from an offscreen target, on
// small scenes built here from the engine's own shapes and a test figure.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/MeshRegistry.h"
#include "engine/render/gl/PoseRegistry.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/ShadingRegistry.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

constexpr int kW = 270, kH = 480;  // the portrait window at half size

// The test figure: a red column 1.8 high with its feet at the root.
void Mannequin(const gl::FigureRequest& request, std::vector<gl::Instance>& boxes) {
    Mat4 torso = glm::scale(glm::translate(request.root, {0, 0.9f, 0}), {0.5f, 1.8f, 0.3f});
    boxes.push_back({torso, {0.9f, 0.2f, 0.2f, 1}, {0, 0, 1, 1}});
}

std::shared_ptr<Material> Paint(const Color& color, const char* shading = "Lit") {
    auto m = std::make_shared<Material>();
    m->shading = shading;
    m->SetColor("_Color", color);
    return m;
}

MeshRenderer* Piece(Engine& engine, const char* mesh, const std::shared_ptr<Material>& material,
                    const Vec3& position, const Vec3& scale = Vec3(1)) {
    GameObject* o = engine.CreateGameObject(mesh);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    r->SetSharedMaterial(material);
    return r;
}

Camera* MainCamera(Engine& engine, const Vec3& position, const Vec3& euler) {
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(position);
    cam->transform().SetEulerAngles(euler);
    return cam->AddComponent<Camera>();
}

struct GlFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<gl::GlRenderer> renderer;
    gl::RenderTarget target;

    void SetUp() override {
        std::string why;
        if (!GlTestContext::Acquire(why)) GTEST_SKIP() << "no OpenGL display: " << why;
        engine = std::make_unique<Engine>(QuietConfig());
        engine->GetTrace().Capture(true);
        gl::PoseRegistry::Of(*engine).Register("Mannequin", Mannequin);
        renderer = std::make_unique<gl::GlRenderer>(*engine);
        ASSERT_TRUE(renderer->Init(LB_FONT_FILE));
        ASSERT_TRUE(target.Create(kW, kH));
        Camera::SetScreenSize(kW, kH);
    }
    void TearDown() override {
        renderer.reset();
        engine.reset();
        gl::RenderTarget::BindDefault();
    }
    gl::Image Draw() {
        target.Bind();
        renderer->RenderFrame(kW, kH);
        return gl::ReadPixels(kW, kH);
    }
};

int Diff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Pixels that differ between two pictures: how many, and their mean x, y.
struct Change {
    int count = 0;
    float x = 0, y = 0;
};
Change Compare(const gl::Image& a, const gl::Image& b) {
    Change c;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Diff(a.At(x, y), b.At(x, y)) > 30) {
                ++c.count;
                c.x += static_cast<float>(x);
                c.y += static_cast<float>(y);
            }
        }
    }
    if (c.count) {
        c.x /= static_cast<float>(c.count);
        c.y /= static_cast<float>(c.count);
    }
    return c;
}

TEST_F(GlFixture, AFigureIsDrawnWhereTheCameraPutsIt) {
    Piece(*engine, "Box", Paint({0.4f, 0.6f, 1, 1}), {0, -0.5f, 10}, {7, 1, 30});
    GameObject* runner = engine->CreateGameObject("Figure");
    auto* body = runner->AddComponent<SkinnedMeshRenderer>();
    body->SetMesh("Mannequin");
    Camera* camera = MainCamera(*engine, {0, 7.5f, 4 - 9.5f}, {24, 0, 0});
    // Run the frame once so every component is awake and enabled.
    engine->Frame(1 / 60.0);
    struct Case {
        float runnerX;
        const char* where;
    };
    // The camera stays on the centre line; moving the figure right must move
    // its picture right (a mirrored view would move it left).
    for (Case c : {Case{0, "centre"}, Case{2.0f, "right"}, Case{-2.0f, "left"}}) {
        runner->transform().SetPosition({c.runnerX, 0, 4});
        gl::Image with = Draw();
        body->SetEnabled(false);
        gl::Image without = Draw();
        body->SetEnabled(true);
        Change drawn = Compare(with, without);
        ASSERT_GT(drawn.count, 150) << c.where << ": the figure must cover a visible area";
        Vec3 expected =
            camera->WorldToScreenPoint(runner->transform().Position() + Vec3(0, 0.9f, 0));
        EXPECT_NEAR(drawn.x, expected.x, kW * 0.06f) << c.where;
        EXPECT_NEAR(drawn.y, expected.y, kH * 0.08f) << c.where;
        if (c.runnerX == 0) {
            EXPECT_NEAR(drawn.x, kW / 2.0f, kW * 0.05f);
        } else if (c.runnerX > 0) {
            EXPECT_GT(drawn.x, kW * 0.55f);
        } else {
            EXPECT_LT(drawn.x, kW * 0.45f);
        }
    }
}

// Meshes and shading kinds are found by name in the engine's registries,
// including ones registered after the renderer started; a name nobody
// registered draws a lit box and is reported once, not every frame.
TEST_F(GlFixture, MeshesAndShadingKindsAreLookedUpByName) {
    gl::MeshRegistry::Of(*engine).Register("Tower", [] {
        gl::MeshData tower = gl::MeshBuilder::Box();
        for (gl::Vertex& v : tower.vertices) v.position.y *= 4;
        return tower;
    });
    gl::ShadingRegistry::Of(*engine).Register("Flat", {.mode = gl::ShadingMode::Unlit});
    Camera* camera = MainCamera(*engine, {0, 1, -8}, {0, 0, 0});
    const Color green{0.2f, 0.9f, 0.3f, 1};
    auto paint = Paint(green, "Flat");
    MeshRenderer* r = Piece(*engine, "Tower", paint, {0, 0, 0});
    engine->Frame(1 / 60.0);

    auto pixel = [&](const gl::Image& image, const Vec3& world) {
        Vec3 s = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Vec3 high(0, 1.6f, -0.5f), middle(0, 0, -0.5f);  // on the tower's front face
    gl::Image tower = Draw();
    for (const Vec3& p : {high, middle}) {
        const uint8_t* c = pixel(tower, p);
        EXPECT_NEAR(c[0], 51, 3) << "unlit: the colour as it is";
        EXPECT_NEAR(c[1], 230, 3);
        EXPECT_NEAR(c[2], 77, 3);
    }

    r->SetMesh("Teapot");
    paint->shading = "Glossy";
    gl::Image fallback = Draw();
    Draw();
    r->SetEnabled(false);
    gl::Image bare = Draw();
    EXPECT_LT(Diff(pixel(fallback, high), pixel(bare, high)), 10) << "a unit box, not the tower";
    EXPECT_GT(Diff(pixel(fallback, middle), pixel(bare, middle)), 60);
    EXPECT_GT(Diff(pixel(fallback, middle), pixel(tower, middle)), 30) << "lit, not flat";

    std::vector<std::string> warnings;
    for (const auto& e : engine->GetTrace().Events("log")) {
        if (e["level"] == "warning") warnings.push_back(e["text"]);
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Teapot"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Glossy"), std::string::npos) << warnings[1];
}

TEST_F(GlFixture, SkyIsAGradientNotBlackNorFlat) {
    GameObject* cam = engine->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetEulerAngles({-10, 0, 0});  // looking a little up: sky over the horizon
    gl::Image sky = Draw();
    const uint8_t* top = sky.At(kW / 2, kH - 2);
    const uint8_t* low = sky.At(kW / 2, 2);
    EXPECT_GT(top[0] + top[1] + top[2], 60) << "the sky must not be black";
    EXPECT_GT(Diff(top, low), 40) << "top and bottom of the sky must differ";
}

TEST_F(GlFixture, WorldPointLandsOnThePixelWorldToScreenPointGives) {
    GameObject* cam = engine->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetEulerAngles({30, 0, 0});
    auto marker = Paint({1, 0, 0, 1}, "Unlit");
    const Vec3 points[] = {{3, 0, 10}, {-4, 2, 18}, {0, 0, 5}};
    for (Vec3 world : points) {
        GameObject* o = engine->CreateGameObject("Marker");
        o->transform().SetPosition(world);
        o->transform().SetLocalScale(Vec3(0.6f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(marker);
        gl::Image image = Draw();
        Vec3 s = camera->WorldToScreenPoint(world);
        int px = static_cast<int>(s.x), py = static_cast<int>(s.y);
        ASSERT_TRUE(px >= 0 && px < kW && py >= 0 && py < kH);
        const uint8_t* c = image.At(px, py);
        EXPECT_GT(c[0], 200) << world.x << "," << world.y << "," << world.z;
        EXPECT_LT(c[1], 60);
        EXPECT_LT(c[2], 60);
        engine->Destroy(o);
        engine->Frame(1 / 60.0);
    }
}

TEST_F(GlFixture, TextAndButtonsAreDrawnInsideTheirRects) {
    const Color panel{0.1f, 0.6f, 0.3f, 1};
    renderer->AddOverlay([&](gl::UiPainter& ui, int, int) {
        ui.RoundedRect(40, 100, 190, 60, 16, panel);  // a button
        ui.TextInBox("RETRY", 40, 100, 190, 60, 32, {1, 1, 1, 1});
    });
    gl::Image ui = Draw();
    renderer->ClearOverlays();
    gl::Image bare = Draw();

    Change all = Compare(ui, bare);
    ASSERT_GT(all.count, 0);
    // Everything drawn stays inside the button's rectangle (the corners are round).
    int outside = 0, white = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bool changed = Diff(ui.At(x, y), bare.At(x, y)) > 30;
            bool inside = x >= 40 && x < 230 && y >= 100 && y < 160;
            if (changed && !inside) ++outside;
            const uint8_t* c = ui.At(x, y);
            if (inside && c[0] > 220 && c[1] > 220 && c[2] > 220) ++white;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(white, 80) << "the label's glyphs must put white pixels on the button";
    const uint8_t* mid = ui.At(48, 130);  // inside, left of the text
    EXPECT_NEAR(mid[1], 153, 6);
    const uint8_t* corner = ui.At(41, 101);  // cut off by the rounding
    EXPECT_LT(Diff(corner, bare.At(41, 101)), 60);
}

// A level's worth of pieces in a handful of meshes and looks, with figures,
// a trail and sparks, still costs a few dozen draw calls.
// The sun casts real shadows: a raised block darkens the ground on the side
// away from the sun and nowhere else, and a shake moves only the picture.
TEST_F(GlFixture, ABlockShadowsTheGroundAwayFromTheSunAndAShakeMovesOnlyThePicture) {
    Piece(*engine, "Box", Paint({0.8f, 0.8f, 0.8f, 1}), {0, -0.5f, 8}, {30, 1, 30});
    Camera* camera = MainCamera(*engine, {0, 9, -4}, {50, 0, 0});
    // The default sun stands behind, left and above (-0.35, 0.85, -0.4 towards it).
    const Vec3 block(0, 1.2f, 8);
    const gl::Image bare = Draw();
    Piece(*engine, "Box", Paint({0.2f, 0.4f, 0.9f, 1}), block, {1, 2.4f, 1});
    Draw();
    const gl::Image shaded = Draw();
    auto pixel = [&](const gl::Image& image, const Vec3& world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto luma = [](const uint8_t* c) { return c[0] + c[1] + c[2]; };
    // Away from the sun, on the ground past the block: shadowed.
    const Vec3 lee(0.9f, 0, 9.6f);
    EXPECT_LT(luma(pixel(shaded, lee)), luma(pixel(bare, lee)) - 40);
    // Towards the sun, in front of the block: still in the light.
    const Vec3 sunny(-1.2f, 0, 6.2f);
    EXPECT_NEAR(luma(pixel(shaded, sunny)), luma(pixel(bare, sunny)), 12);

    const Vec3 before = camera->transform().Position();
    const Vec3 screen = camera->WorldToScreenPoint(block);
    camera->SetShake({0.6f, 0, 0});
    const Change moved = Compare(shaded, Draw());
    EXPECT_GT(moved.count, 200) << "the picture follows the shake";
    EXPECT_EQ(camera->transform().Position(), before);
    EXPECT_EQ(camera->WorldToScreenPoint(block), screen) << "what the game projects stays put";
}

// The depth pass draws only the faces turned to the sun and only what
// reaches into its box; neither may lose a shadow. A one-sided plane facing
// the sun is all front face; a beam whose middle lies far outside the box
// still crosses it.
TEST_F(GlFixture, CastersThatReachIntoTheSunsBoxKeepTheirShadows) {
    Piece(*engine, "Box", Paint({0.8f, 0.8f, 0.8f, 1}), {0, -0.5f, 8}, {30, 1, 30});
    Camera* camera = MainCamera(*engine, {0, 9, -4}, {50, 0, 0});
    const gl::Image bare = Draw();
    auto luma = [&](const gl::Image& image, const Vec3& world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        const uint8_t* c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return c[0] + c[1] + c[2];
    };
    // With the default sun a piece 2 up throws its shadow about 0.8 to +x
    // and 0.95 to +z; the points below are not hidden from the camera.
    MeshRenderer* plane =
        Piece(*engine, "Plane", Paint({0.9f, 0.3f, 0.3f, 1}), {-3, 2, 8}, Vec3(0.2f));
    MeshRenderer* beam =
        Piece(*engine, "Box", Paint({0.3f, 0.9f, 0.3f, 1}), {101, 2, 8}, {200, 0.3f, 0.3f});
    const gl::Image shaded = Draw();
    const Vec3 underPlane(-2.2f, 0, 8.95f), underBeam(3, 0, 8.95f);
    EXPECT_LT(luma(shaded, underPlane), luma(bare, underPlane) - 40);
    EXPECT_LT(luma(shaded, underBeam), luma(bare, underBeam) - 40);
    plane->SetEnabled(false);
    beam->SetEnabled(false);
    EXPECT_EQ(Compare(bare, Draw()).count, 0) << "and the shadows go with them";
}

// Casters that keep still are drawn into a map kept from frame to frame;
// whatever changes in it (a caster moved by a little or gone, the box moved
// on with the camera) draws it again, so a shadow never stays where its
// caster was nor slides off it.
TEST_F(GlFixture, TheStillCastersMapIsKeptOnlyWhileNothingInItChanges) {
    Piece(*engine, "Box", Paint({0.8f, 0.8f, 0.8f, 1}), {0, -0.5f, 8}, {60, 1, 60});
    Camera* camera = MainCamera(*engine, {0, 9, -4}, {50, 0, 0});
    MeshRenderer* block =
        Piece(*engine, "Box", Paint({0.2f, 0.4f, 0.9f, 1}), {0, 1.2f, 8}, {1, 2.4f, 1});
    auto luma = [&](const gl::Image& image, const Vec3& world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        const uint8_t* c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return c[0] + c[1] + c[2];
    };
    // Away from the sun, past the block's foot: in its shadow.
    auto lee = [&] { return block->transform().Position() + Vec3(0.9f, -1.2f, 1.6f); };
    const gl::Image first = Draw();
    const int firstCalls = renderer->Stats().drawCalls;
    gl::Image still;
    for (int i = 0; i < 6; ++i) still = Draw();
    EXPECT_EQ(Compare(first, still).count, 0);
    EXPECT_LT(renderer->Stats().drawCalls, firstCalls) << "no shadow pass once all is still";
    EXPECT_EQ(renderer->Stats().shadowCasters, 2);

    const Vec3 oldLee = lee();
    block->transform().SetPosition({3, 1.2f, 8});
    const gl::Image moved = Draw();
    EXPECT_GT(luma(moved, oldLee), luma(still, oldLee) + 40) << "the old shadow is gone";
    EXPECT_LT(luma(moved, lee()), luma(still, lee()) - 40) << "and lies by the block";

    for (int i = 0; i < 6; ++i) Draw();
    const int stillCalls = renderer->Stats().drawCalls;
    // Back along the view, far enough for the box to jump a grid point: the
    // shadow stays at the block's foot.
    camera->transform().SetPosition(camera->transform().Position() -
                                    camera->transform().Forward() * 10.0f);
    const gl::Image panned = Draw();
    ASSERT_GT(renderer->Stats().drawCalls, stillCalls) << "the box has moved on";
    const Vec3 sunny = lee() + Vec3(-2.5f, 0, -3);
    EXPECT_LT(luma(panned, lee()), luma(panned, sunny) - 40);

    block->SetEnabled(false);
    for (int i = 0; i < 6; ++i) Draw();
    const gl::Image gone = Draw();
    EXPECT_GT(luma(gone, lee()), luma(panned, lee()) + 40) << "no shadow without its caster";
}

TEST_F(GlFixture, ALevelSizedSceneStaysWithinTheDrawCallBudget) {
    const std::shared_ptr<Material> looks[] = {
        Paint({0.4f, 0.6f, 1, 1}), Paint({1, 0.5f, 0.6f, 1}, "Stripes"),
        Paint({1, 0.8f, 0.1f, 1}, "AnimatedNoise"), Paint({1, 1, 0.6f, 0.4f}, "AdditiveGlow")};
    const char* meshes[] = {"Box", "Cylinder", "Sphere", "Capsule"};
    int pieces = 0;
    for (int row = 0; row < 80; ++row) {
        for (int i = 0; i < 4; ++i) {
            Piece(*engine, meshes[i], looks[(row + i) % 4],
                  {static_cast<float>(i) * 2 - 3, 0, static_cast<float>(row) * 3});
            ++pieces;
        }
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* o = engine->CreateGameObject("Figure");
        o->transform().SetPosition({0, 0.5f, 6.0f * static_cast<float>(i)});
        o->AddComponent<SkinnedMeshRenderer>()->SetMesh("Mannequin");
    }
    auto* trail = engine->CreateGameObject("Trail")->AddComponent<TrailRenderer>();
    auto* sparks = engine->CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
    sparks->loop = true;
    sparks->rateOverTime = 40;
    MainCamera(*engine, {0, 7.5f, -9.5f}, {24, 0, 0});
    for (int i = 0; i < 10; ++i) {
        trail->transform().SetPosition({0, 1, 0.5f * static_cast<float>(i)});
        engine->Frame(1 / 60.0);
    }
    Draw();
    EXPECT_LE(renderer->Stats().drawCalls, 150);
    EXPECT_GT(renderer->Stats().instances, pieces);
    EXPECT_GT(renderer->Stats().particles, 0);
}

}  // namespace
}  // namespace eng::test
