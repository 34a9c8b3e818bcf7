// What the player sees of the characters, read back from an offscreen
// target: the nine figures side by side are nine different pictures, and the
// display rig's overlay camera draws its picture inside its rectangle only.
// With LB_SHOT_DIR set, the lineup is also written there as
// characters.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "game/look/CharacterStyles.h"
#include "game/look/GameLook.h"
#include "game/runner/CharacterLook.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// Renders frames into an offscreen OpenGL target and judges them by counting pixels whose colour
// clearly changed. The fixture owns the engine, the renderer and the target; a test adds bodies
// and cameras, steps the engine one frame, then calls Draw for an image it can compare. The size
// matters to the arithmetic below: 1080 divides evenly by nine for the lineup's columns, and both
// sides divide by four for the overlay's rectangle.
constexpr int kW = 1080, kH = 380;

struct ShopLook : ::testing::Test {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::gl::GlRenderer> renderer;
    eng::gl::RenderTarget target;
    // Slot 0 is the outfit and slot 1 the skin, filled in SetUp; Body passes the same pair to
    // every figure, so differences between pictures don't come from different base materials.
    std::vector<eng::AssetRef<eng::Material>> mats = std::vector<eng::AssetRef<eng::Material>>(2);

    void SetUp() override {
        std::string why;
        // A skip returns from SetUp here with engine and renderer still null. TearDown runs all
        // the same, and resetting a null pointer does nothing.
        if (!eng::test::GlTestContext::Acquire(why)) GTEST_SKIP() << "no OpenGL display: " << why;
        engine = std::make_unique<eng::Engine>(eng::test::QuietConfig());
        RegisterGameLook(*engine);
        renderer = std::make_unique<eng::gl::GlRenderer>(*engine);
        ASSERT_TRUE(renderer->Init(LB_FONT_FILE));
        ASSERT_TRUE(target.Create(kW, kH));
        // The screen size is static state shared by all cameras, so it has to match the target
        // before anything is drawn.
        eng::Camera::SetScreenSize(kW, kH);
        auto outfit = std::make_shared<eng::Material>();
        outfit->SetMainColor({0.92f, 0.22f, 0.28f, 1});
        auto skin = std::make_shared<eng::Material>();
        skin->SetMainColor({0.98f, 0.8f, 0.66f, 1});
        mats[0].SetAsset(outfit);
        mats[1].SetAsset(skin);
    }
    void TearDown() override {
        // The renderer was built on a reference to the engine, so it goes first.
        renderer.reset();
        engine.reset();
        eng::gl::RenderTarget::BindDefault();
    }
    eng::GameObject* Body(std::string_view mesh, const eng::Vec3& at) {
        eng::GameObject* o = engine->CreateGameObject(std::string(mesh));
        o->transform().SetPosition(at);
        // A half turn about the vertical axis points the body towards negative z, the side where
        // both tests put their cameras.
        o->transform().SetEulerAngles({0, 180, 0});
        auto* body = o->AddComponent<eng::SkinnedMeshRenderer>();
        CharacterLook().Apply(*body, mesh, mats);
        return o;
    }
    eng::Camera* Camera(const eng::Vec3& at, float fov) {
        eng::GameObject* o = engine->CreateGameObject("Camera");
        o->transform().SetPosition(at);
        auto* camera = o->AddComponent<eng::Camera>();
        camera->fieldOfView = fov;
        return camera;
    }
    eng::gl::Image Draw() {
        target.Bind();
        renderer->RenderFrame(kW, kH);
        return eng::gl::ReadPixels(kW, kH);
    }
};

// Sums the red, green and blue distances, 0 to 765, and ignores alpha. For example (10, 20, 30)
// against (20, 35, 36) gives 10 + 15 + 6 = 31, just over the 30 that the callers demand.
int Diff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// How many pixels of column block `i` (of nine) differ between two blocks.
int BlockDiff(const eng::gl::Image& img, int i, int j) {
    // 120 pixels, so block 8 covers x 960 to 1079 and no read leaves the image.
    const int w = kW / 9;
    int n = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < w; ++x) n += Diff(img.At(i * w + x, y), img.At(j * w + x, y)) > 30;
    }
    return n;
}

TEST_F(ShopLook, TheNineCharactersSideBySideAreNineDifferentPictures) {
    const auto& styles = CharacterStyles::All();
    for (size_t i = 0; i < styles.size(); ++i) {
        // Centres the row on x = 0: figure 0 stands at -4.08, figure 4 at 0 and figure 8 at 4.08.
        // Changing the step or the camera moves figures out of the fixed columns that BlockDiff
        // compares.
        Body(styles[i].mesh, {(static_cast<float>(i) - 4) * 1.02f, 0, 0});
    }
    Camera({0, 1.1f, -12.0f}, 16)->gameObject().tag = "MainCamera";
    engine->Frame(1 / 60.0);
    const eng::gl::Image lineup = Draw();
    for (int i = 0; i < 9; ++i) {
        // Starting at i + 1 compares each of the 36 pairs once.
        for (int j = i + 1; j < 9; ++j) {
            EXPECT_GT(BlockDiff(lineup, i, j), 300) << styles[i].mesh << " and " << styles[j].mesh;
        }
    }
    if (const char* dir = std::getenv("LB_SHOT_DIR")) {
        EXPECT_TRUE(eng::gl::WritePng(lineup, std::string(dir) + "/characters.png"));
    }
}

// The preview's camera draws over the widgets inside its rect and nowhere
// else; collapsed, it draws nothing. It never becomes the main camera.
TEST_F(ShopLook, AnOverlayCameraDrawsInsideItsRectOnly) {
    // The knight stands 100 units to the side, out of the main camera's view, so its pixels can
    // come from the preview camera alone.
    Body("knight", {100, 0, 0});
    eng::Camera* main = Camera({0, 1, -10}, 60);
    main->gameObject().tag = "MainCamera";
    eng::Camera* preview = Camera({100, 1.0f, -4.5f}, 30);
    preview->overlay = true;
    preview->rect = {0, 0, 0, 0};
    engine->Frame(1 / 60.0);
    EXPECT_EQ(eng::Camera::Main(*engine), main);
    // With the main camera off the answer must be null, which shows that the preview is not picked
    // as a substitute.
    main->SetEnabled(false);
    EXPECT_EQ(eng::Camera::Main(*engine), nullptr);
    main->SetEnabled(true);

    const eng::gl::Image collapsed = Draw();
    preview->rect = {0.5f, 0.25f, 0.25f, 0.5f};
    // No engine frame runs between the two draws, so the rect is the one thing that changed.
    const eng::gl::Image shown = Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The rect's fractions in pixels: x 540 to 809 and y 95 to 284. It is centred
            // vertically, so the test holds whether rows count from the top or the bottom.
            const bool in = x >= kW / 2 && x < kW * 3 / 4 && y >= kH / 4 && y < kH * 3 / 4;
            if (Diff(shown.At(x, y), collapsed.At(x, y)) > 30) ++(in ? inside : outside);
        }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace longbar
