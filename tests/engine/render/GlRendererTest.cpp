// What the renderer puts on screen, read back from an offscreen target on a
// fixed testbed course.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/Testbed.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

constexpr int kW = 270, kH = 480;  // the portrait window at half size

struct GlFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<gl::GlRenderer> renderer;
    gl::RenderTarget target;

    void SetUp() override {
        std::string why;
        if (!GlTestContext::Acquire(why)) GTEST_SKIP() << "no OpenGL display: " << why;
        engine = std::make_unique<Engine>(QuietConfig());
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

TEST_F(GlFixture, RunnerIsDrawnWhereTheCameraPutsIt) {
    gl::Testbed bed = gl::Testbed::Build(*engine);
    // Run the frame once so every component is awake and enabled.
    engine->Frame(1 / 60.0);
    struct Case {
        float runnerX;
        const char* where;
    };
    // The camera stays on the centre line; moving the runner right must move
    // its picture right (a mirrored view would move it left).
    for (Case c : {Case{0, "centre"}, Case{2.0f, "right"}, Case{-2.0f, "left"}}) {
        bed.runner->transform().SetPosition({c.runnerX, 0, 4});
        gl::Image with = Draw();
        bed.body->SetEnabled(false);
        gl::Image without = Draw();
        bed.body->SetEnabled(true);
        Change body = Compare(with, without);
        ASSERT_GT(body.count, 150) << c.where << ": the figure must cover a visible area";
        Vec3 expected =
            bed.camera->WorldToScreenPoint(bed.runner->transform().Position() + Vec3(0, 0.9f, 0));
        EXPECT_NEAR(body.x, expected.x, kW * 0.06f) << c.where;
        EXPECT_NEAR(body.y, expected.y, kH * 0.08f) << c.where;
        if (c.runnerX == 0) {
            EXPECT_NEAR(body.x, kW / 2.0f, kW * 0.05f);
        } else if (c.runnerX > 0) {
            EXPECT_GT(body.x, kW * 0.55f);
        } else {
            EXPECT_LT(body.x, kW * 0.45f);
        }
    }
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
    auto marker = std::make_shared<Material>();
    marker->shader = "Unlit";
    marker->SetColor("_Color", {1, 0, 0, 1});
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

TEST_F(GlFixture, AFullCourseStaysWithinTheDrawCallBudget) {
    gl::TestbedOptions options;
    options.segments = 5;
    gl::Testbed bed = gl::Testbed::Build(*engine, options);
    ASSERT_GT(bed.staticPieces, 280);
    engine->Frame(1 / 60.0);
    Draw();
    EXPECT_LE(renderer->Stats().drawCalls, 150);
    EXPECT_GT(renderer->Stats().instances, bed.staticPieces);
}

}  // namespace
}  // namespace eng::test
