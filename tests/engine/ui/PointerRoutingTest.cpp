/*
 * Drives pointer input through the engine and checks which UI object receives it. A test queues
 * pointer feeds, a frame's input phase applies them, and the UI's hit test picks the object whose
 * handlers or button respond; results are read back from a counter, a log of events or the
 * engine's trace. Some tests go round the pointer, asking the hit test directly or clicking a
 * button by its path. Layout changes are usually followed by a frame, and the positions used rely
 * on the fixture's 1080 x 1920 screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

using test::Box;
using test::UiFixture;

// Answers buttons by name, as game screens do.
class Menu final : public Behaviour {
    LB_COMPONENT(Menu)
  public:
    int retries = 0;
    // The bound name is what an onClick entry looks up, so it has to match the string the tests
    // put there exactly.
    Menu() { Bind("RetryBtn", &Menu::RetryBtn); }
    void RetryBtn() { ++retries; }
};

// Logs every pointer event it gets, like a rating star.
class Star final : public Component,
                   public PointerEnterReceiver,
                   public PointerExitReceiver,
                   public PointerDownReceiver,
                   public PointerUpReceiver {
    LB_COMPONENT(Star)
  public:
    // Borrowed from the test and dereferenced without a check, so it has to be set before the
    // first frame that can deliver an event.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(const PointerEvent&) override { Add("enter"); }
    void OnPointerExit(const PointerEvent&) override { Add("exit"); }
    void OnPointerDown(const PointerEvent&) override { Add("down"); }
    void OnPointerUp(const PointerEvent&) override { Add("up"); }

  private:
    void Add(const char* what) { log->push_back(gameObject().name + "." + what); }
};

// Canvas
//   Back   (full screen image)
//   Left   (0..600 x 0..600)      with child LeftChild (300..600 x 300..600)
//   Right  (400..1000 x 0..600)   drawn after Left, so on top where they overlap
class Overlap : public ::testing::Test {
  protected:
    Overlap() {
        canvas_ = f_.MakeCanvas();
        // Anchors from 0 to 1 with a size of zero make the image exactly as large as its parent.
        back_ = f_.MakeImage("Back", canvas_, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
        left_ = f_.MakeImage("Left", canvas_, {{0, 0}, {0, 0}, {0, 0}, {600, 600}});
        // Both anchors sit at the middle of Left, 0.5 * 600 = 300, and the pivot is the child's
        // own minimum corner, so it spans 300 to 300 + 300 = 600 on each axis.
        leftChild_ =
            f_.MakeImage("LeftChild", left_, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
        right_ = f_.MakeImage("Right", canvas_, {{0, 0}, {0, 0}, {0, 0}, {600, 600}, {400, 0}});
        f_.Frame();
    }
    // Runs a frame first, so that a change made just before the call has been through one before
    // the hit test is asked. A null result becomes "none", which lets misses be compared like
    // names.
    std::string HitAt(Vec2 p) {
        f_.Frame();
        GameObject* hit = f_.ui.RaycastAt(p);
        return hit ? hit->name : "none";
    }

    UiFixture f_;
    GameObject *canvas_, *back_, *left_, *leftChild_, *right_;
};

TEST_F(Overlap, TopmostTargetWins) {
    EXPECT_EQ(HitAt({100, 100}), "Left");
    EXPECT_EQ(HitAt({350, 350}), "LeftChild");  // child over its parent
    EXPECT_EQ(HitAt({450, 450}), "Right");      // later sibling over the child of an earlier one
    EXPECT_EQ(HitAt({900, 100}), "Right");
    EXPECT_EQ(HitAt({900, 900}), "Back");
    // One unit left of Back's edge at x = 0, so not even the full screen image is hit.
    EXPECT_EQ(HitAt({-1, 100}), "none");
}

TEST_F(Overlap, SkipsWhatCannotTakeHits) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    Image* rightImage = right_->GetComponent<Image>();
    // The cases share one scene, so each undo has to restore it before the next change. The last
    // undo leaves its CanvasGroup on Right, merely blocking raycasts again.
    const Case cases[] = {
        {"not a raycast target", [&] { rightImage->raycastTarget = false; },
         [&] { rightImage->raycastTarget = true; }},
        {"inactive object", [&] { right_->SetActive(false); }, [&] { right_->SetActive(true); }},
        {"disabled image", [&] { rightImage->SetEnabled(false); },
         [&] { rightImage->SetEnabled(true); }},
        {"group not blocking raycasts",
         [&] { right_->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { right_->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // With Right out of the way, the hit falls through to what lies beneath: LeftChild at
        // (450, 450), but Back at (900, 100), which is beyond Left's edge at x = 600.
        EXPECT_EQ(HitAt({450, 450}), "LeftChild");
        EXPECT_EQ(HitAt({900, 100}), "Back");
        c.undo();
        EXPECT_EQ(HitAt({450, 450}), "Right");
    }
}

TEST_F(Overlap, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    canvas_->GetComponent<Canvas>()->sortingOrder = 1;
    GameObject* later = f_.MakeCanvas("Later");
    // Cover fills its canvas, so it would be hit at any point on screen if creation order decided.
    // Left is hit while its canvas has the higher order, and Cover once the orders are 2 against
    // 1.
    f_.MakeImage("Cover", later, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    EXPECT_EQ(HitAt({100, 100}), "Left");
    later->GetComponent<Canvas>()->sortingOrder = 2;
    EXPECT_EQ(HitAt({100, 100}), "Cover");
}

// Canvas/Panel/Retry (button with a label) and a Menu object answering it.
class ButtonClick : public ::testing::Test {
  protected:
    ButtonClick() {
        menu_ = f_.engine.CreateGameObject("UIManager")->AddComponent<Menu>();
        GameObject* canvas = f_.MakeCanvas();
        panel_ = f_.Make("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
        // Centred on a 1080 x 1920 screen, the 400 x 200 button covers x 340..740 and y 860..1060,
        // with centre_ in its middle.
        GameObject* retry =
            f_.MakeImage("Retry", panel_, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}});
        button_ = retry->AddComponent<Button>();
        button_->onClick.push_back({&menu_->gameObject(), "RetryBtn"});
        // The label stretches over the whole button, so a tap at the centre meets the text first
        // and has to find its way up to the Button on the parent.
        f_.Make("Label", retry, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}})->AddComponent<Text>();
        f_.Frame();
    }
    std::vector<nlohmann::json> Clicks() { return f_.engine.GetTrace().Events("ui_click"); }

    UiFixture f_;
    Menu* menu_;
    GameObject* panel_;
    Button* button_;
    const Vec2 centre_{540, 960};
};

TEST_F(ButtonClick, TapCallsTheBoundHandlerByNameThenListeners) {
    std::vector<std::string> order;
    // The listener records what it sees of the counter: 1 means the bound handler has already run.
    // The single entry expected in order also shows that the listener ran just once.
    button_->AddListener(
        [&] { order.push_back(menu_->retries == 1 ? "after handler" : "before"); });
    f_.Tap(centre_);
    EXPECT_EQ(menu_->retries, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"after handler"}));
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["path"], "Canvas/Panel/Retry");
    EXPECT_EQ(clicks[0]["by"], "pointer");
}

TEST_F(ButtonClick, PressMustStartAndEndOverTheButton) {
    struct Case {
        const char* name;
        Vec2 press, release;
        int clicks;
    };
    // (600, 1000) is a different point still inside the button, so moving during a press does not
    // cancel the click. (100, 100) is outside it.
    const Case cases[] = {
        {"on the label, which passes the press up", {540, 960}, {600, 1000}, 1},
        {"released outside", {540, 960}, {100, 100}, 0},
        {"pressed outside, released on it", {100, 100}, {540, 960}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one menu, so the count starts again from zero for each.
        menu_->retries = 0;
        f_.Press(c.press);
        f_.Move(c.release);
        f_.Release(c.release);
        EXPECT_EQ(menu_->retries, c.clicks);
    }
}

TEST_F(ButtonClick, NotInteractableButtonsIgnoreTaps) {
    // The first tap is refused by the button's own flag and the second by a group on its parent,
    // with the button's flag set back so that only the group can be the cause. The last tap shows
    // that clearing both is enough to make it work again.
    button_->interactable = false;
    f_.Tap(centre_);
    button_->interactable = true;
    auto* group = panel_->AddComponent<CanvasGroup>();
    group->interactable = false;
    f_.Tap(centre_);
    EXPECT_EQ(menu_->retries, 0);
    group->interactable = true;
    f_.Tap(centre_);
    EXPECT_EQ(menu_->retries, 1);
}

TEST_F(ButtonClick, UnansweredMethodIsLogged) {
    // The target object stays valid and only the name has no binding on Menu, so the message has
    // to name both the object and the method.
    button_->onClick[0].method = "RetryButton";
    f_.Tap(centre_);
    const auto logs = f_.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["text"],
              "Button Canvas/Panel/Retry: nothing on UIManager answers \"RetryButton\"");
}

TEST_F(ButtonClick, ClickPathPressesAndReportsWhatIsWrong) {
    std::string error;
    // The path names the label, but the click goes to the button above it, and the trace records
    // the button's path, not the one asked for. "by" tells such clicks from pointer ones.
    EXPECT_TRUE(f_.ui.ClickPath("Canvas/Panel/Retry/Label", error)) << error;
    EXPECT_EQ(menu_->retries, 1);
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(Clicks()[0]["path"], "Canvas/Panel/Retry");
    EXPECT_EQ(Clicks()[0]["by"], "path");

    struct Case {
        const char* path;
        std::function<void()> setup;
        const char* error;
    };
    // The order matters, as each setup builds on the one before: the panel is switched off for the
    // third case and on again for the fourth, and the last needs it active to get as far as the
    // interactable check.
    const Case cases[] = {
        {"Canvas/Panel/Missing", [] {}, "no object at \"Canvas/Panel/Missing\""},
        {"Nowhere/Retry", [] {}, "no object at \"Nowhere/Retry\""},
        {"Canvas/Panel/Retry", [&] { panel_->SetActive(false); },
         "\"Canvas/Panel/Retry\" is inactive"},
        {"Canvas/Panel", [&] { panel_->SetActive(true); }, "\"Canvas/Panel\" has nothing to click"},
        {"Canvas/Panel/Retry", [&] { button_->interactable = false; },
         "\"Canvas/Panel/Retry\" is not interactable"},
    };
    for (const Case& c : cases) {
        c.setup();
        // Cleared so that a message left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(f_.ui.ClickPath(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    // Still the one click from the start of the test: none of the failing paths reached the
    // handler.
    EXPECT_EQ(menu_->retries, 1);
}

TEST(PointerRouting, EnterExitDownAndUpReachTheHandlers) {
    UiFixture f;
    std::vector<std::string> log;
    GameObject* canvas = f.MakeCanvas();
    GameObject* row = f.Make("Row", canvas, {{0, 0}, {0, 0}, {0, 0}, {600, 200}});
    for (int i = 0; i < 2; ++i) {
        // The stars cover x 0..200 and 300..500, so x = 260 falls between them, and Row itself has
        // no graphic to hit there.
        GameObject* star = f.MakeImage("Star" + std::to_string(i), row,
                                       {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {i * 300.0f, 0}});
        star->AddComponent<Star>()->log = &log;
    }
    f.Move({100, 100});  // onto Star0
    f.Move({400, 100});  // onto Star1
    f.Move({260, 100});  // the gap: over nothing
    // The pointer was over nothing, so this one feed yields an enter before the down.
    f.Press({100, 100});
    f.Release({400, 100});  // up goes where the press went
    EXPECT_EQ(log, (std::vector<std::string>{"Star0.enter", "Star0.exit", "Star1.enter",
                                             "Star1.exit", "Star0.enter", "Star0.down",
                                             "Star0.exit", "Star1.enter", "Star0.up"}));
}

// Frames with no pointer about skip the hit test, so the ones that end or
// start its presence must still reach the handlers: the pointer leaving
// exits what it was over, the UI moves while nobody looks, and a touch that
// presses and lifts within one frame lands on where things are now.
TEST(PointerRouting, PointerLeavingAndComingBackSeesTheCurrentLayout) {
    UiFixture f;
    std::vector<std::string> log;
    GameObject* canvas = f.MakeCanvas();
    GameObject* star = f.MakeImage("Star", canvas, {{0, 0}, {0, 0}, {0, 0}, {200, 200}});
    star->AddComponent<Star>()->log = &log;
    f.Move({100, 100});
    f.source.pending.push_back([](InputSystem& s) { s.FeedPointerLeave(); });
    f.Frame();
    star->GetComponent<RectTransform>()->anchoredPosition = {500, 500};
    f.Frame();
    // All three feeds run in one frame's input phase. The star now covers 500..700 on both axes,
    // so (600, 600) hits it only if the new position is used; the log expects a down and an up
    // with no enter or exit around them.
    f.source.pending.push_back([](InputSystem& s) {
        s.FeedPointerDown({600, 600});
        s.FeedPointerUp({600, 600});
        s.FeedPointerLeave();
    });
    f.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Star.enter", "Star.exit", "Star.down", "Star.up"}));
    EXPECT_EQ(f.ui.RaycastAt({100, 100}), nullptr);
    EXPECT_EQ(f.ui.RaycastAt({600, 600}), star);
}

TEST(PointerRouting, ScriptedClickEventReachesTheButton) {
    Engine engine(EngineConfig{.logToStderr = false});
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::ParseText(
        R"({"events": [{"t": 0.1, "type": "click", "path": "Canvas/Retry"}]})", script, error));
    // Declared before the InputSystem that keeps a pointer to it, so it is destroyed after it.
    ScriptedInputSource source(std::move(script));
    InputSystem input(engine, &source);
    UiSystem ui(engine, input);
    Menu* menu = engine.CreateGameObject("UIManager")->AddComponent<Menu>();
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* retry = engine.CreateGameObject("Retry", &canvas->transform());
    retry->AddComponent<RectTransform>();
    // Retry has no image or text, so this click depends on the path alone and not on a hit test.
    retry->AddComponent<Button>()->onClick.push_back({&menu->gameObject(), "RetryBtn"});
    // Ten frames of 1/60 s come to about 0.167 s, enough to pass the event's time of 0.1 s.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(menu->retries, 1);
    EXPECT_EQ(source.Failures(), 0);
}

}  // namespace
}  // namespace eng
