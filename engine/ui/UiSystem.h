#pragma once
// Routes the InputSystem's primary pointer to the UI once per frame, in the
// input phase (so add it to the engine after the InputSystem), and answers
// the simulator's clicks by path.
//
// Each frame a pointer is about it reads the engine's draw list (UiTree, which
// the renderer paints too), hit tests the pointer against it and sends enter /
// exit / down / up / click as PointerHandlers.h describes. Every click, by pointer or by path,
// is traced as "ui_click" {path, by: "pointer" | "path"}.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiTree.h"

namespace eng {

class UiSystem final : public System {
  public:
    // Adds itself to the engine and takes the input's click handler; must be
    // destroyed before both.
    UiSystem(Engine& engine, InputSystem& input);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void SampleInput() override;

    // Presses the control at `path` ("Canvas/Panel/Button") as a tap at its
    // centre would, hit test aside: down, up and click to the handlers found
    // from that object upwards. False with a message when the path names no
    // object, an inactive one, or one with nothing to press or not
    // interactable.
    bool ClickPath(std::string_view path, std::string& error);

    // The draw list as things stand now, back to front.
    const std::vector<UiElement>& Elements() { return tree_.Elements(); }
    // The topmost raycast target at `p` in the current layout, or null.
    GameObject* RaycastAt(Vec2 p);
    // The object the pointer is over (the topmost hit), or null.
    GameObject* Hovered() const { return hovered_.empty() ? nullptr : hovered_.front().Get(); }

  private:
    // RaycastAt in the layout this frame's input phase already made.
    GameObject* HitAt(Vec2 p) const;
    void UpdateHover(GameObject* hit, const PointerEvent& e);
    void EmitClick(const GameObject& target, const char* by);

    Engine& engine_;
    InputSystem& input_;
    UiTree& tree_;
    // From the hit object up to its root, as of the last frame.
    std::vector<Ref<GameObject>> hovered_;
    std::vector<GameObject*> chainScratch_;
    Ref<GameObject> pressHit_;    // what the press landed on
    Ref<GameObject> pressClick_;  // the click handler above it
    Vec2 pressPosition_{0, 0};
    bool pressing_ = false;
};

}  // namespace eng
