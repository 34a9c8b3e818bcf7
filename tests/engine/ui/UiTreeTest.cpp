#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace eng {

// Names the element in a failure message.
void PrintTo(const UiElement& e, std::ostream* out) {
    *out << (e.graphic ? e.graphic->gameObject().name : "?") << " [" << e.rect.min.x << ", "
         << e.rect.min.y << " .. " << e.rect.max.x << ", " << e.rect.max.y << "] alpha " << e.alpha
         << (e.raycast ? " hits" : "") << (e.interactable ? "" : " inert")
         << (e.button ? " button" : "");
}

namespace {

using test::Box;
using test::UiFixture;

// A small UI holding each kind of piece the draw list has to follow: a
// stretched panel with a group, a label and a button with a caption; a plain
// object (no RectTransform) holding an icon; an object with nothing of the
// UI; an inactive image; and a second canvas on top.
struct Widgets {
    UiFixture f;
    UiTree& tree = UiTree::Of(f.engine);
    GameObject* canvas = f.MakeCanvas();
    GameObject* panel = f.MakeImage("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}});
    GameObject* label = f.Make("Label", panel, {.size = {400, 100}, .position = {0, 300}});
    GameObject* ok = f.MakeImage("Ok", panel, {.size = {300, 120}, .position = {0, -300}});
    GameObject* caption = f.Make("Caption", ok, {.size = {200, 80}});
    GameObject* group = f.engine.CreateGameObject("Group", &canvas->transform());
    GameObject* icon = f.MakeImage("Icon", group, {.size = {80, 80}, .position = {-400, 800}});
    GameObject* plain = f.engine.CreateGameObject("Plain", &canvas->transform());
    GameObject* hidden = f.MakeImage("Hidden", canvas, {.size = {50, 50}});
    GameObject* top = f.MakeCanvas("Top");
    GameObject* badge = f.MakeImage("Badge", top, {.size = {120, 120}, .position = {300, 800}});

    Widgets() {
        panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
        label->AddComponent<Text>()->text = "Level 3";
        ok->AddComponent<Button>();
        caption->AddComponent<Text>()->text = "OK";
        hidden->SetActive(false);
        top->GetComponent<Canvas>()->sortingOrder = 1;
        f.Frame();
        // A pointer about, over nothing: every frame's input phase reads the list.
        f.Move({1, 1});
    }
    template <class T>
    T& Get(GameObject* o) {
        return *o->GetComponent<T>();
    }
};

// After each kind of change the kept list is the one a fresh build makes, at
// once (as the renderer reads it later in the same frame) and a frame later;
// changes of fields alone are laid out without rebuilding the list.
TEST(UiTree, KeptListFollowsEveryKindOfChange) {
    enum class Effect { Shape, Layout, Paint };  // Paint: only what is drawn changes
    struct Case {
        const char* name;
        Effect effect;
        std::function<void(Widgets&)> change;
    };
    const Case cases[] = {
        {"an object deactivated", Effect::Shape, [](Widgets& w) { w.panel->SetActive(false); }},
        {"an object activated", Effect::Shape, [](Widgets& w) { w.hidden->SetActive(true); }},
        {"a graphic disabled", Effect::Shape,
         [](Widgets& w) { w.Get<Image>(w.icon).SetEnabled(false); }},
        {"a graphic added to a live object", Effect::Shape,
         [](Widgets& w) { w.plain->AddComponent<Image>(); }},
        {"an object made under a canvas", Effect::Shape,
         [](Widgets& w) { w.f.MakeImage("New", w.panel, {}); }},
        {"an object destroyed", Effect::Shape, [](Widgets& w) { w.f.engine.Destroy(w.label); }},
        {"an object without a RectTransform destroyed", Effect::Shape,
         [](Widgets& w) { w.f.engine.Destroy(w.group); }},
        {"a graphic destroyed", Effect::Shape,
         [](Widgets& w) { w.f.engine.Destroy(&w.Get<Image>(w.icon)); }},
        {"an object re-parented", Effect::Shape,
         [](Widgets& w) { w.icon->transform().SetParent(&w.panel->transform(), false); }},
        {"siblings re-ordered", Effect::Shape,
         [](Widgets& w) { w.label->transform().SetSiblingIndex(1); }},
        {"a group disabled", Effect::Shape,
         [](Widgets& w) { w.Get<CanvasGroup>(w.panel).SetEnabled(false); }},
        {"a group added", Effect::Shape,
         [](Widgets& w) { w.ok->AddComponent<CanvasGroup>()->interactable = false; }},
        {"a RectTransform added", Effect::Shape,
         [](Widgets& w) {
             w.group->AddComponent<RectTransform>()->anchoredPosition = {100, 0};
         }},
        {"a button added above graphics", Effect::Shape,
         [](Widgets& w) { w.panel->AddComponent<Button>(); }},
        {"a canvas added", Effect::Shape,
         [](Widgets& w) { w.f.MakeImage("Extra", w.f.MakeCanvas("Third"), {}); }},
        {"a canvas disabled", Effect::Shape,
         [](Widgets& w) { w.Get<Canvas>(w.top).SetEnabled(false); }},
        {"a canvas destroyed", Effect::Shape, [](Widgets& w) { w.f.engine.Destroy(w.top); }},
        {"a root canvas moved into another's tree", Effect::Shape,
         [](Widgets& w) { w.top->transform().SetParent(&w.panel->transform(), false); }},
        {"a sorting order set", Effect::Shape,
         [](Widgets& w) { w.Get<Canvas>(w.top).sortingOrder = -1; }},
        {"a RectTransform's fields set", Effect::Layout,
         [](Widgets& w) {
             w.Get<RectTransform>(w.label).anchoredPosition = {10, 20};
             w.Get<RectTransform>(w.ok).sizeDelta = {500, 90};
         }},
        {"an object scaled", Effect::Layout,
         [](Widgets& w) {
             w.panel->transform().SetLocalScale({0.5f, 0.25f, 1});
         }},
        {"a group's fields set", Effect::Layout,
         [](Widgets& w) {
             auto& g = w.Get<CanvasGroup>(w.panel);
             g.alpha = 0.2f;
             g.blocksRaycasts = false;
             g.interactable = false;
         }},
        {"a graphic no longer hit", Effect::Layout,
         [](Widgets& w) { w.Get<Image>(w.icon).raycastTarget = false; }},
        {"a canvas's reference resolution set", Effect::Layout,
         [](Widgets& w) {
             w.Get<Canvas>(w.canvas).referenceResolution = {540, 960};
         }},
        {"the screen resized", Effect::Layout, [](Widgets& w) { w.f.Screen(720, 1280); }},
        {"a text's fields set", Effect::Paint,
         [](Widgets& w) {
             w.Get<Text>(w.label).text = "Level 4";
             w.Get<Text>(w.label).fontSize = 80;
         }},
        {"a graphic's colour set", Effect::Paint,
         [](Widgets& w) {
             w.Get<Image>(w.icon).color = {1, 0, 0, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widgets w;
        const std::vector<UiElement> before = w.tree.Elements();
        const uint64_t rebuilds = w.tree.Rebuilds();
        c.change(w);
        auto expectFresh = [&](const char* when) {
            UiTree fresh(w.f.engine);
            EXPECT_EQ(w.tree.Elements(), fresh.Elements()) << when;
        };
        expectFresh("at once");
        w.f.Frame();
        expectFresh("a frame later");
        if (c.effect == Effect::Paint) {
            EXPECT_EQ(w.tree.Elements(), before);
        } else {
            EXPECT_NE(w.tree.Elements(), before);
        }
        if (c.effect != Effect::Shape) {
            EXPECT_EQ(w.tree.Rebuilds(), rebuilds);
        }
    }
}

// Frames in which the pointer hovers, presses and releases, a label counts
// up and a bar fills keep the list's shape: nothing is rebuilt, and what is
// read is still what a fresh build gives.
TEST(UiTree, SteadyFramesDoNotRebuild) {
    Widgets w;
    const uint64_t rebuilds = w.tree.Rebuilds();
    auto& fill = w.Get<Image>(w.icon);
    fill.type = ImageType::Filled;
    for (int i = 0; i < 60; ++i) {
        w.Get<Text>(w.label).text = std::to_string(i);
        fill.fillAmount = static_cast<float>(i) / 60;
        const Vec2 p{540, 660 + static_cast<float>(i)};
        if (i % 20 == 5) {
            w.f.Press(p);
        } else if (i % 20 == 6) {
            w.f.Release(p);
        } else {
            w.f.Move(p);
        }
        w.tree.Elements();  // the renderer's read of the frame
    }
    EXPECT_EQ(w.tree.Rebuilds(), rebuilds);
    UiTree fresh(w.f.engine);
    EXPECT_EQ(w.tree.Elements(), fresh.Elements());
}

// A panel shown for the first time, with more graphics than the rest of the
// UI, fits in the room the first build made: the list keeps its storage
// (showing a panel allocates nothing) and is still the one a fresh build makes.
TEST(UiTree, FirstShowOfAHiddenPanelKeepsTheListsStorage) {
    Widgets w;
    GameObject* popup = w.f.MakeImage("Popup", w.canvas, {.size = {600, 600}});
    for (int i = 0; i < 24; ++i) {
        GameObject* item = w.f.MakeImage("Item", popup, {.size = {40, 40}});
        item->AddComponent<CanvasGroup>();
    }
    popup->SetActive(false);
    w.f.Frame();
    const UiElement* before = w.tree.Elements().data();
    popup->SetActive(true);
    w.f.Frame();
    EXPECT_GT(w.tree.Elements().size(), 24u);
    EXPECT_EQ(w.tree.Elements().data(), before);
    UiTree fresh(w.f.engine);
    EXPECT_EQ(w.tree.Elements(), fresh.Elements());
}

// A canvas made after the first build (the next scene's) is counted at the
// build that first lists it, so its own hidden panel's first show keeps the
// storage too; frames with the same canvases count nothing again.
TEST(UiTree, NewRootCanvasIsCountedAtItsFirstBuild) {
    Widgets w;
    GameObject* hud = w.f.MakeCanvas("Hud");
    GameObject* popup = w.f.MakeImage("Popup", hud, {.size = {600, 600}});
    for (int i = 0; i < 40; ++i) w.f.MakeImage("Item", popup, {.size = {40, 40}});
    popup->SetActive(false);
    w.f.Frame();
    const UiElement* before = w.tree.Elements().data();
    popup->SetActive(true);
    w.f.Frame();
    EXPECT_GT(w.tree.Elements().size(), 40u);
    EXPECT_EQ(w.tree.Elements().data(), before);
    UiTree fresh(w.f.engine);
    EXPECT_EQ(w.tree.Elements(), fresh.Elements());
}

// Fields changing in a different place each frame: each layout redoes only
// the part that changed and what lies under it, so any piece it failed to
// redo, or redid from an old parent, shows against a fresh build.
TEST(UiTree, LayoutFollowsChangesFrameAfterFrame) {
    Widgets w;
    const std::function<void(Widgets&)> steps[] = {
        [](Widgets& x) {
            x.Get<RectTransform>(x.ok).anchoredPosition = {40, -280};
        },
        [](Widgets& x) {
            x.Get<RectTransform>(x.panel).sizeDelta = {-50, -200};
        },
        [](Widgets& x) { x.Get<CanvasGroup>(x.panel).alpha = 0.9f; },
        [](Widgets& x) { x.Get<Image>(x.badge).raycastTarget = false; },
        [](Widgets&) {},
        [](Widgets& x) {
            x.caption->transform().SetLocalScale({2, 2, 1});
        },
        [](Widgets& x) { x.f.Screen(720, 1280); },
        [](Widgets& x) {
            x.Get<RectTransform>(x.ok).anchoredPosition = {0, -300};
        },
    };
    const uint64_t rebuilds = w.tree.Rebuilds();
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i](w);
        w.f.Frame();
        UiTree fresh(w.f.engine);
        EXPECT_EQ(w.tree.Elements(), fresh.Elements());
    }
    EXPECT_EQ(w.tree.Rebuilds(), rebuilds);
}

// Destroys its target in LateUpdate, after the frame's input phase has read
// the list, so the object is freed before the list is read again.
class DestroyLate final : public Behaviour {
    LB_COMPONENT(DestroyLate)
  public:
    GameObject* target = nullptr;
    void LateUpdate() override {
        if (target) engine().Destroy(target);
        target = nullptr;
    }
};

// An object with nothing of the UI on it or below it tells the list nothing
// when it goes; the next read finds its parent's children changed and never
// looks at the freed object itself (AddressSanitizer runs say so).
TEST(UiTree, ObjectFreedBetweenReadsIsNotTouched) {
    Widgets w;
    GameObject* deep = w.f.engine.CreateGameObject("Deep", &w.plain->transform());
    w.f.engine.CreateGameObject("Deeper", &deep->transform());
    w.f.Frame();
    const uint64_t rebuilds = w.tree.Rebuilds();
    w.badge->AddComponent<DestroyLate>()->target = w.plain;
    w.f.Frame();
    EXPECT_EQ(w.tree.Rebuilds(), rebuilds);  // still listed when it went
    EXPECT_EQ(w.f.engine.Find("Canvas/Plain"), nullptr);
    UiTree fresh(w.f.engine);
    EXPECT_EQ(w.tree.Elements(), fresh.Elements());
    EXPECT_EQ(w.tree.Rebuilds(), rebuilds + 1);
}

// An object never made live but parented under the UI is listed like the
// rest, and when it is destroyed it is freed at once, with no callback: the
// next read still finds its parent's children changed and never looks at it.
TEST(UiTree, DetachedChildDiscardedBetweenReadsIsNotTouched) {
    Widgets w;
    GameObject* loose = w.f.engine.CreateDetached("Loose");
    loose->transform().SetParent(&w.plain->transform(), false);
    w.f.engine.CreateGameObject("Below", &loose->transform());
    w.f.Frame();
    ASSERT_TRUE(loose->ActiveInHierarchy());
    w.f.engine.Destroy(loose);
    UiTree fresh(w.f.engine);
    EXPECT_EQ(w.tree.Elements(), fresh.Elements());
}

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

    const std::vector<UiElement>& elements = UiTree::Of(f.engine).Elements();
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
