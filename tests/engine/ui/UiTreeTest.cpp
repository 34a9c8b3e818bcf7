#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "UiFixture.h"

namespace eng {
namespace {

using test::UiFixture;

// Many root canvases side by side under a plain object, as a generated menu
// might make them, run for a second of frames: each draws once, in sorting
// order and then creation order, and a canvas nested in one of them draws
// inside its tree, not as a root of its own. Walking them used to cost a scan
// of every canvas per canvas drawn.
TEST(UiTree, ManyRootCanvasesDrawOnceEachInOrder) {
    UiFixture f;
    GameObject* holder = f.engine.CreateGameObject("Holder");
    constexpr int kCanvases = 20000;
    std::vector<Canvas*> made;
    for (int i = 0; i < kCanvases; ++i) {
        GameObject* go = f.engine.CreateGameObject("C", &holder->transform());
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = (i * 7) % 5 - 2;
        made.push_back(canvas);
        f.MakeImage("Image", go, {});
    }
    GameObject* inner = f.Make("Inner", &made[3]->gameObject(), {});
    inner->AddComponent<Canvas>();
    GameObject* innerImage = f.MakeImage("Image", inner, {});
    for (int i = 0; i < 30; ++i) f.Frame();

    std::vector<UiElement> elements;
    UiTree::Collect(f.engine, elements);
    ASSERT_EQ(elements.size(), static_cast<size_t>(kCanvases) + 1);
    std::vector<std::pair<int, uint64_t>> order;  // of the root canvases' own images
    size_t innerSeen = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const UiElement& e = elements[i];
        if (&e.graphic->gameObject() == innerImage) {
            ++innerSeen;
            // Drawn as part of the outer tree, right over the outer canvas's image.
            EXPECT_EQ(e.canvas, made[3]);
            ASSERT_GT(i, 0u);
            EXPECT_EQ(elements[i - 1].canvas, made[3]);
            continue;
        }
        order.emplace_back(e.canvas->sortingOrder, e.canvas->Sequence());
    }
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end(), std::greater_equal<>()), order.end());
    EXPECT_EQ(innerSeen, 1u);
}

}  // namespace
}  // namespace eng
