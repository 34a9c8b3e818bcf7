// What the renderer draws of the engine/ui tree, read back from an offscreen
// target: placement by the RectTransform rect, glyphs of Text, the looks of a
// button, group alpha and fills.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/GlTestContext.h"

namespace eng::test {
namespace {

// The reference is therefore 1080 by 1920 units, and the pixel sizes expected below are the unit
// sizes divided by four.
constexpr int kW = 270, kH = 480;  // a quarter of the reference: 0.25 px per unit

// Feeds what the test queues, at the next input phase.
struct QueuedInput final : InputSource {
    // Runs for one pump only and is then cleared, so an event queued by a test is fed in a single
    // frame and not repeated.
    std::function<void(InputSystem&)> next;
    void Pump(InputSystem& system, double) override {
        if (next) next(system);
        next = nullptr;
    }
};

// Gives each test an engine, an input system, a renderer and an offscreen target of the same size
// as the fed screen, with one canvas to hang elements on. Input takes effect in engine->Frame,
// while Draw only paints the present state, so a test that feeds the pointer runs a frame before
// it draws.
struct UiFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<gl::GlRenderer> renderer;
    QueuedInput source;
    gl::RenderTarget target;
    GameObject* canvas = nullptr;

    // The GL context has to be current before the renderer and the target are made. The screen
    // size is fed before the canvas exists, so rects are worked out for 270 by 480 from the start.
    void SetUp() override {
        std::string why;
        if (!GlTestContext::Acquire(why)) GTEST_SKIP() << "no OpenGL display: " << why;
        EngineConfig config;
        config.logToStderr = false;
        engine = std::make_unique<Engine>(config);
        input = std::make_unique<InputSystem>(*engine, &source);
        input->FeedScreenSize(kW, kH);
        renderer = std::make_unique<gl::GlRenderer>(*engine);
        ASSERT_TRUE(renderer->Init(LB_FONT_FILE));
        ASSERT_TRUE(target.Create(kW, kH));
        canvas = engine->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The renderer and the input system were built on the engine, so they go before it.
    void TearDown() override {
        renderer.reset();
        input.reset();
        engine.reset();
        gl::RenderTarget::BindDefault();
    }

    // Makes an element anchored to a single point: with both anchors equal, sizeDelta is its whole
    // size in canvas units, so 400 units come out as 100 px. Without a parent it hangs on the
    // canvas.
    GameObject* Element(const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                        GameObject* parent = nullptr) {
        GameObject* o = engine->CreateGameObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    }
    Image* Panel(GameObject* o, Color c) {
        auto* image = o->AddComponent<Image>();
        image->color = c;
        return image;
    }

    // ReadPixels is given a size but no target, so the binding made here decides both where the
    // frame goes and what is read back.
    gl::Image Draw() {
        target.Bind();
        renderer->RenderFrame(kW, kH);
        return gl::ReadPixels(kW, kH);
    }
    // The picture with the canvas and without it.
    std::pair<gl::Image, gl::Image> DrawWithAndWithout() {
        gl::Image with = Draw();
        // Hidden rather than destroyed, so the same elements can be drawn again. The rest of the
        // picture stays as it was, which leaves the UI as the only source of differing pixels.
        canvas->SetActive(false);
        gl::Image without = Draw();
        canvas->SetActive(true);
        return {std::move(with), std::move(without)};
    }
};

// Sum of the red, green and blue differences, from 0 to 765; alpha is left out. The bytes widen to
// int before the subtraction, so a negative difference does not wrap.
int Diff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Changed pixels inside and outside a rectangle (screen pixels, bottom-left
// origin, the read-back image's convention), and their mean position.
struct Spread {
    int inside = 0, outside = 0;
    float x = 0, y = 0;
};
// Both images must have the same size, since the loops follow the first alone. A difference up to
// the threshold counts as unchanged: 10 in each channel makes 30 and is skipped, 11 in each makes
// 33 and counts.
Spread Changes(const gl::Image& a, const gl::Image& b, const Rect& r, int threshold = 30) {
    Spread s;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Diff(a.At(x, y), b.At(x, y)) <= threshold) continue;
            // Pixels are judged by their centres. With a right edge at 100, pixel 100 has its
            // centre at 100.5 and still counts as inside, while pixel 101 does not.
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // Half a pixel of slack for the antialiased edge.
            const bool in =
                cx >= r.min.x - 1 && cx <= r.max.x + 1 && cy >= r.min.y - 1 && cy <= r.max.y + 1;
            (in ? s.inside : s.outside) += 1;
            s.x += cx;
            s.y += cy;
        }
    }
    // The mean covers the changed pixels on both sides of the edge, so strays pull it away from
    // the expected centre. With no change it stays at 0, 0 and nothing is divided by zero.
    const int n = s.inside + s.outside;
    if (n) {
        s.x /= static_cast<float>(n);
        s.y /= static_cast<float>(n);
    }
    return s;
}

TEST_F(UiFixture, ButtonIsDrawnWhereItsRectTransformSays) {
    struct Case {
        const char* where;
        Vec2 anchor, pivot, position, size;
    };
    // Corners and an offset pivot: a flipped y, a lost pivot or a wrong
    // canvas scale each put the button somewhere else.
    const Case cases[] = {
        {"bottom-left", {0, 0}, {0, 0}, {40, 80}, {400, 160}},
        {"top-right", {1, 1}, {1, 1}, {-40, -120}, {320, 200}},
        {"centre, pivot off centre", {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {600, 240}},
    };
    for (const Case& c : cases) {
        GameObject* button = Element("Button", c.anchor, c.pivot, c.position, c.size);
        Panel(button, {0.9f, 0.2f, 0.2f, 1});
        button->AddComponent<Button>();
        // For the first case the position gives 10, 20 px and the size 100 by 40, so the rect runs
        // from 10, 20 to 110, 60. For the last, the pivot sits at the screen centre 135, 240, a
        // quarter of the way across and three quarters up, which puts the rect at 97.5 to 247.5 by
        // 195 to 255.
        const Rect rect = button->GetComponent<RectTransform>()->ScreenRect();
        ASSERT_NEAR(rect.Width(), c.size.x * 0.25f, 0.01f) << c.where;

        auto [with, without] = DrawWithAndWithout();
        Spread s = Changes(with, without, rect);
        const float area = rect.Width() * rect.Height();
        EXPECT_EQ(s.outside, 0) << c.where;
        // Edge pixels may fall either way, hence the 6 percent: 240 of the 4000 pixels in the
        // first case.
        EXPECT_NEAR(static_cast<float>(s.inside), area, area * 0.06f) << c.where;
        EXPECT_NEAR(s.x, rect.Center().x, 1.5f) << c.where;
        EXPECT_NEAR(s.y, rect.Center().y, 1.5f) << c.where;
        const Vec2 mid = rect.Center();
        const uint8_t* px = with.At(static_cast<int>(mid.x), static_cast<int>(mid.y));
        // The panel's red of 0.9 is 229.5 of 255, and its green of 0.2 is 51.
        EXPECT_NEAR(px[0], 230, 6) << c.where;
        EXPECT_NEAR(px[1], 51, 6) << c.where;
        // The frame lets the removal finish, so the next case's pictures hold its own button
        // alone.
        engine->Destroy(button);
        engine->Frame(1 / 60.0);
    }
}

TEST_F(UiFixture, TextDrawsGlyphsInsideItsRectWhereItsAlignmentSays) {
    // The box is 240 by 160 px, much larger than one line of 20 px text, so each alignment leaves
    // the glyphs in a clearly different place.
    GameObject* box = Element("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 640});
    auto* text = box->AddComponent<Text>();
    text->text = "Tap to start";
    text->fontSize = 80;  // 20 px
    const Rect rect = box->GetComponent<RectTransform>()->ScreenRect();
    struct Case {
        TextAnchor alignment;
        int column, row;  // -1 left/lower, 0 centre, 1 right/upper
    };
    const Case cases[] = {{TextAnchor::MiddleCenter, 0, 0},
                          {TextAnchor::UpperLeft, -1, 1},
                          {TextAnchor::LowerRight, 1, -1}};
    for (const Case& c : cases) {
        text->alignment = c.alignment;
        auto [with, without] = DrawWithAndWithout();
        Spread s = Changes(with, without, rect);
        ASSERT_GT(s.inside, 300) << "the glyphs must cover a visible area";
        EXPECT_EQ(s.outside, 0);
        const Vec2 mid = rect.Center();
        const float dx = s.x - mid.x, dy = s.y - mid.y;
        if (c.column == 0) {
            EXPECT_NEAR(dx, 0, 3);
        } else {
            // Multiplying by the column turns left into a positive distance too, so one check
            // serves both sides: for -1 the mean must lie more than 48 px left of the middle, a
            // fifth of 240.
            EXPECT_GT(dx * static_cast<float>(c.column), rect.Width() * 0.2f);
        }
        if (c.row == 0) {
            // A little looser than across, because capitals and the tail of the p do not balance
            // round the middle of the line.
            EXPECT_NEAR(dy, 0, 4);
        } else {
            EXPECT_GT(dy * static_cast<float>(c.row), rect.Height() * 0.3f);
        }
    }
}

TEST_F(UiFixture, LongTextWrapsToItsBoxInsteadOfRunningOut) {
    // Only 100 px wide, far too narrow for these 29 characters on one line at 20 px.
    GameObject* box = Element("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600});
    auto* text = box->AddComponent<Text>();
    text->text = "Watch a video to open the box";
    text->fontSize = 80;
    auto [with, without] = DrawWithAndWithout();
    Spread s = Changes(with, without, box->GetComponent<RectTransform>()->ScreenRect());
    // Keeps the next check from passing just because nothing was drawn.
    EXPECT_GT(s.inside, 300);
    EXPECT_EQ(s.outside, 0);
}

TEST_F(UiFixture, ButtonLooksAndGroupAlphaChangeTheColourDrawn) {
    GameObject* button = Element("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    const Color base{0.8f, 0.2f, 0.2f, 1};
    Panel(button, base);
    auto* control = button->AddComponent<Button>();
    const Vec2 mid = button->GetComponent<RectTransform>()->ScreenRect().Center();
    // Reads the single pixel in the middle of the button, scaled to 0 to 1 so it can be compared
    // with the colours set.
    auto sample = [&](const gl::Image& image) {
        const uint8_t* p = image.At(static_cast<int>(mid.x), static_cast<int>(mid.y));
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    };
    auto [normal, bare] = DrawWithAndWithout();
    // What lies behind the button; the half transparent cases below blend with it.
    const Vec3 back = sample(bare);
    EXPECT_NEAR(sample(normal).r, base.r, 0.03f);

    // Held over the button: darker. Moved off it while held: back to normal,
    // since releasing there would not click.
    source.next = [&](InputSystem& in) { in.FeedPointerDown(mid); };
    // The press reaches the button only through this frame; drawing alone would still show the
    // normal look.
    engine->Frame(1 / 60.0);
    EXPECT_NEAR(sample(Draw()).r, base.r * 0.78f, 0.03f);
    // The button spans 60 to 210 px across and about 202 to 278 px up, so 5, 5 is well off it.
    source.next = [&](InputSystem& in) { in.FeedPointerMove({5, 5}); };
    engine->Frame(1 / 60.0);
    EXPECT_NEAR(sample(Draw()).r, base.r, 0.03f);
    // Ends the hold, so that the disabled look is checked with no press left over.
    source.next = [&](InputSystem& in) { in.FeedPointerUp({5, 5}); };
    engine->Frame(1 / 60.0);

    // Not interactable: half way to grey, half transparent.
    control->interactable = false;
    // For this base the grey is 0.4. Half way there from 0.8 is 0.6, and at half opacity that
    // gives 0.3 plus half of the background's red.
    const float grey = (base.r + base.g + base.b) / 3;
    const float disabledR = ((base.r + grey) * 0.5f) * 0.5f + back.r * 0.5f;
    EXPECT_NEAR(sample(Draw()).r, disabledR, 0.03f);
    // A press on a disabled button shows no press.
    source.next = [&](InputSystem& in) { in.FeedPointerDown(mid); };
    engine->Frame(1 / 60.0);
    EXPECT_NEAR(sample(Draw()).r, disabledR, 0.03f);
    // The pointer is still down from the press above; the release fed below comes before the next
    // picture, so the colour expected there is the plain base, not the darker one.
    control->interactable = true;

    // A group's alpha multiplies in, nested groups together.
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Together with the canvas group this makes 0.5 * 0.5 = 0.25, so red should be 0.2 plus three
    // quarters of the background.
    button->AddComponent<CanvasGroup>()->alpha = 0.5f;
    source.next = [&](InputSystem& in) { in.FeedPointerUp(mid); };
    engine->Frame(1 / 60.0);
    const Vec3 got = sample(Draw());
    EXPECT_NEAR(got.r, base.r * 0.25f + back.r * 0.75f, 0.03f);
    EXPECT_NEAR(got.b, base.b * 0.25f + back.b * 0.75f, 0.03f);
}

TEST_F(UiFixture, FilledImagesShowTheirShareFromTheirOrigin) {
    // A square of 200 by 200 px, from 35, 140 to 235, 340.
    GameObject* bar = Element("Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
    auto* image = Panel(bar, {0.1f, 0.9f, 0.2f, 1});
    image->type = ImageType::Filled;
    const Rect r = bar->GetComponent<RectTransform>()->ScreenRect();
    const Vec2 c = r.Center();
    const float w = r.Width(), h = r.Height();
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect expected;  // where the fill must stay
    };
    // A quarter sweep that starts on an axis covers exactly one quadrant, so a plain rectangle can
    // say where it must stay. As y grows upwards, clockwise from the top is the upper right, from
    // c to r.max, and anticlockwise is the upper left.
    const Case cases[] = {
        {"horizontal from the left",
         FillMethod::Horizontal,
         0,
         true,
         0.25f,
         {r.min, {r.min.x + w * 0.25f, r.max.y}}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.5f,
         {{c.x, r.min.y}, r.max}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {{r.min.x, c.y}, r.max}},
        {"radial from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, {c, r.max}},
        {"radial from the top, anticlockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         {{r.min.x, c.y}, {c.x, r.max.y}}},
        {"radial from the right, clockwise",
         FillMethod::Radial360,
         1,
         true,
         0.25f,
         {{c.x, r.min.y}, {r.max.x, c.y}}},
        {"radial from the bottom, clockwise",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         {r.min, {c.x, c.y}}},
    };
    // One image serves all the cases, so each sets all four fill fields and inherits nothing from
    // the case before.
    for (const Case& k : cases) {
        image->fillMethod = k.method;
        image->fillOrigin = k.origin;
        image->fillClockwise = k.clockwise;
        image->fillAmount = k.amount;
        auto [with, without] = DrawWithAndWithout();
        Spread s = Changes(with, without, k.expected);
        // A wrong origin or direction puts pixels outside, while this lower bound catches a fill
        // that is missing or too small. A quarter of the 40000 pixels is 10000, of which more than
        // 6000 must change.
        EXPECT_GT(s.inside, static_cast<int>(w * h * k.amount * 0.6f)) << k.name;
        EXPECT_LT(s.outside, 40) << k.name;  // the antialiased seam of a sweep
    }
    // The method is still the radial sweep of the last case, so not even a thin line along its
    // starting edge may be left.
    image->fillAmount = 0;
    auto [with, without] = DrawWithAndWithout();
    EXPECT_EQ(Changes(with, without, r).inside, 0) << "an empty fill draws nothing";
}

}  // namespace
}  // namespace eng::test
