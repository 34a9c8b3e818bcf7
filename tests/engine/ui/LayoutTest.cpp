/*
 * Checks where UI rectangles land on the screen and in which order graphics are drawn. Each test
 * builds a small tree under a canvas through UiFixture, then reads ScreenRect or the UiTree's
 * elements and compares them with values worked out by hand. Rectangles are given as lower-left
 * and upper-right corners in screen pixels, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace eng {
namespace {

using test::Box;
using test::UiFixture;

TEST(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    // The scale is widthRatio^(1 - match) * heightRatio^match, so match 0 follows the width alone
    // and 1 the height alone. At 1080x2400 the ratios are 1 and 1.25, and match 0.5 gives
    // sqrt(1.25), about 1.118, where a plain average would give 1.125. Turning the screen on its
    // side gives 1.778 and 0.5625, which cancel to 1. A zero width has no logarithm and yields 1.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1},    {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},      {{1080, 2400}, 0, 1},
        {{1080, 2400}, 1, 1.25f},   {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
        {{1920, 1080}, 0.5f, 1.0f}, {{0, 1920}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactor(c.screen, {1080, 1920}, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// A panel inset from the screen edges, a bottom-centred button, a top-right
// badge and a half-filled bar, laid out on the reference screen and on one of
// half its size.
TEST(RectTransform, AnchorsPivotAndOffsetsOnTwoScreens) {
    struct Expected {
        int width, height;
        Rect panel, button, badge, fill;
    };
    const Expected screens[] = {
        {1080,
         1920,
         {{50, 100}, {1030, 1820}},
         {{440, 140}, {640, 240}},
         {{970, 1760}, {1020, 1810}},
         {{50, 100}, {540, 300}}},
        {540,
         960,
         {{25, 50}, {515, 910}},
         {{220, 70}, {320, 120}},
         {{485, 880}, {510, 905}},
         {{25, 50}, {270, 150}}},
    };
    for (const Expected& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        UiFixture f(s.width, s.height);
        GameObject* canvas = f.MakeCanvas();
        // The values are lower anchor, upper anchor, pivot, size and offset. Size adds to the span
        // between the anchors: 1080 - 100 = 980 wide, centred, so x runs from 50 to 1030.
        GameObject* panel = f.Make("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}});
        // Both anchors meet at the panel's bottom centre, (540, 100); 40 up puts the lower edge at
        // 140, and 200 of width spreads 100 to each side.
        GameObject* button =
            f.Make("Button", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100}, {0, 40}});
        GameObject* badge = f.Make("Badge", panel, {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10}});
        GameObject* bar = f.Make("Bar", panel, {{0, 0}, {1, 0}, {0, 0}, {0, 200}});
        // A progress fill whose right anchor sits halfway along the bar.
        GameObject* fill = f.Make("Fill", bar, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}});

        EXPECT_EQ(panel->GetComponent<RectTransform>()->ScreenRect(), s.panel);
        EXPECT_EQ(button->GetComponent<RectTransform>()->ScreenRect(), s.button);
        EXPECT_EQ(badge->GetComponent<RectTransform>()->ScreenRect(), s.badge);
        EXPECT_EQ(fill->GetComponent<RectTransform>()->ScreenRect(), s.fill);
    }
}

TEST(RectTransform, ParentScaleShrinksChildrenTowardsItsPivot) {
    UiFixture f;
    GameObject* canvas = f.MakeCanvas();
    GameObject* panel = f.Make("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}});
    GameObject* button =
        f.Make("Button", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100}, {0, 40}});
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Panel centre (540, 960); the button (440,140)-(640,240) halves towards it.
    EXPECT_EQ(button->GetComponent<RectTransform>()->ScreenRect(), (Rect{{490, 550}, {590, 600}}));
    // The scale also applies to the panel's own rectangle, about the same centre: its left edge
    // goes from 50 to 540 - 490 / 2 = 295.
    EXPECT_EQ(panel->GetComponent<RectTransform>()->ScreenRect(), (Rect{{295, 530}, {785, 1390}}));
}

TEST(RectTransform, CanvasCoversTheScreenAndPlainObjectsPassTheRectThrough) {
    UiFixture f(720, 1280);
    GameObject* canvas = f.MakeCanvas();
    // The canvas's own rectangle settings do not move it.
    canvas->AddComponent<RectTransform>()->anchoredPosition = {300, 300};
    GameObject* group = f.engine.CreateGameObject("Group", &canvas->transform());
    // Stretched with no inset, Full takes on whatever rectangle reaches it through Group, which
    // has no RectTransform; a canvas shifted by 300 would show here.
    GameObject* full = f.Make("Full", group, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    EXPECT_EQ(full->GetComponent<RectTransform>()->ScreenRect(), (Rect{{0, 0}, {720, 1280}}));
}

TEST(UiTree, DrawOrderIsDepthFirstWithCanvasesBySortingOrder) {
    UiFixture f;
    GameObject* top = f.MakeCanvas("Top");
    // Top is made first yet must be drawn last, so creation order alone cannot pass the test.
    top->GetComponent<Canvas>()->sortingOrder = 5;
    f.MakeImage("TopImage", top, {});
    GameObject* canvas = f.MakeCanvas();
    GameObject* a = f.MakeImage("A", canvas, {});
    f.MakeImage("A1", a, {});
    f.Make("B", canvas, {})->AddComponent<Text>();
    GameObject* hidden = f.MakeImage("Hidden", canvas, {});
    // An inactive object and a disabled graphic are two separate ways out of the list, so each
    // gets its own case.
    hidden->SetActive(false);
    GameObject* disabled = f.MakeImage("Disabled", canvas, {});
    disabled->GetComponent<Image>()->SetEnabled(false);

    const std::vector<UiElement>& elements = UiTree::Of(f.engine).Elements();
    std::vector<std::string> names;
    for (const UiElement& e : elements) names.push_back(e.graphic->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "TopImage"}));
}

}  // namespace
}  // namespace eng
