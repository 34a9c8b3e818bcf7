/*
 * Turns input into plain calls for tests: each pointer or screen helper queues a closure and runs
 * one frame, whose input phase hands the InputSystem to the closures. The builders run no frame
 * themselves, so a test calls Frame once its tree is complete.
 */
#pragma once
// A UI on a headless engine: an InputSystem fed by hand and a UiSystem, plus
// helpers to build small widget trees.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng::test {

// Applies queued feed calls at the next frame's input phase.
class ManualSource final : public InputSource {
  public:
    std::vector<std::function<void(InputSystem&)>> pending;
    // Feeds run in the order they were queued, all within one frame, and are then dropped so that
    // none repeats. A feed must not queue another, as that could invalidate the loop.
    void Pump(InputSystem& system, double) override {
        for (auto& f : pending) f(system);
        pending.clear();
    }
};

// Tests fill this by position, so the field order is part of its use. The defaults give a 100 x
// 100 box centred in its parent.
struct Box {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
};

class UiFixture {
  public:
    // Each member below uses those above it, so the declaration order has to stay.
    Engine engine{EngineConfig{.logToStderr = false}};
    ManualSource source;
    InputSystem input{engine, &source};
    UiSystem ui{engine, input};

    UiFixture(int width = 1080, int height = 1920) {
        engine.GetTrace().Capture(true);
        Screen(width, height);
    }

    void Screen(int width, int height) {
        source.pending.push_back([=](InputSystem& s) { s.FeedScreenSize(width, height); });
        Frame();
    }
    void Frame() { engine.Frame(1.0 / 60); }

    GameObject* MakeCanvas(const std::string& name = "Canvas") {
        GameObject* go = engine.CreateGameObject(name);
        go->AddComponent<Canvas>();
        return go;
    }
    GameObject* Make(const std::string& name, GameObject* parent, const Box& box) {
        GameObject* go = engine.CreateGameObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = box.anchorMin;
        rt->anchorMax = box.anchorMax;
        rt->pivot = box.pivot;
        rt->sizeDelta = box.size;
        rt->anchoredPosition = box.position;
        return go;
    }
    GameObject* MakeImage(const std::string& name, GameObject* parent, const Box& box) {
        GameObject* go = Make(name, parent, box);
        go->AddComponent<Image>();
        return go;
    }

    void Move(Vec2 p) {
        source.pending.push_back([=](InputSystem& s) { s.FeedPointerMove(p); });
        Frame();
    }
    void Press(Vec2 p) {
        source.pending.push_back([=](InputSystem& s) { s.FeedPointerDown(p); });
        Frame();
    }
    void Release(Vec2 p) {
        source.pending.push_back([=](InputSystem& s) { s.FeedPointerUp(p); });
        Frame();
    }
    // Takes two frames, so the press and the release are handled separately.
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
};

}  // namespace eng::test
