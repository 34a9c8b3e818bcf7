#pragma once
// Walks the live UI: every active root Canvas of an engine, in sortingOrder
// (then creation order), each tree depth first with children in sibling
// order. That is the draw order, so later elements are on top: later
// siblings over earlier ones, children over their parents.

#include <string>
#include <vector>

#include "engine/ui/UiElement.h"

namespace eng {

class Engine;
class GameObject;

class UiTree {
  public:
    // Replaces `out` with the active, enabled graphics of `engine`'s canvases.
    // Reuses the vector's storage, so a steady UI allocates nothing.
    static void Collect(const Engine& engine, std::vector<UiElement>& out);
    // The topmost element of `elements` that takes pointer hits at `p`, or
    // null.
    static const UiElement* Raycast(const std::vector<UiElement>& elements, Vec2 p);
    // "Canvas/Panel/Button": names from the root down.
    static std::string PathOf(const GameObject& object);

  private:
    static void Walk(GameObject& object, const UiFrame& parent, bool isCanvasRoot, float alpha,
                     bool raycast, bool interactable, const Canvas& canvas,
                     std::vector<UiElement>& out);
};

}  // namespace eng
