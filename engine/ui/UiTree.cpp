#include "engine/ui/UiTree.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

void UiTree::Collect(const Engine& engine, std::vector<UiElement>& out) {
    out.clear();
    // Root canvases by (sorting order, creation): picked one at a time by a
    // scan for the next in that order, so collecting needs no scratch list and
    // a steady frame allocates nothing; there are only a few canvases.
    auto below = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->Sequence() < b->Sequence();
    };
    const std::vector<Canvas*>& all = Canvas::All(engine);
    const Canvas* previous = nullptr;
    for (;;) {
        const Canvas* next = nullptr;
        for (const Canvas* c : all) {
            const GameObject& go = c->gameObject();
            if (!go.IsLive() || go.IsDestroyed()) continue;
            if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
            if (previous && !below(previous, c)) continue;
            if (!next || below(c, next)) next = c;
        }
        if (!next) break;
        UiFrame frame{Canvas::ScreenRect()};
        frame.canvasScale = next->Scale();
        Walk(next->gameObject(), frame, true, 1, true, true, *next, out);
        previous = next;
    }
}

void UiTree::Walk(GameObject& object, const UiFrame& parent, bool isCanvasRoot, float alpha,
                  bool raycast, bool interactable, const Canvas& canvas,
                  std::vector<UiElement>& out) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    UiFrame frame = parent;
    if (!isCanvasRoot) {
        if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
            frame = rt->ChildFrame(parent);
        }
    }
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        const auto* group = dynamic_cast<const CanvasGroup*>(components[i].get());
        if (!group || !group->Enabled()) continue;
        alpha *= group->alpha;
        raycast = raycast && group->blocksRaycasts;
        interactable = interactable && group->interactable;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(components[i].get());
        if (!graphic || !graphic->IsActiveAndEnabled()) continue;
        out.push_back({graphic, &canvas, frame.ScreenRect(), frame, alpha,
                       raycast && graphic->raycastTarget, interactable});
    }
    for (Transform* child : object.transform().Children()) {
        Walk(child->gameObject(), frame, false, alpha, raycast, interactable, canvas, out);
    }
}

const UiElement* UiTree::Raycast(const std::vector<UiElement>& elements, Vec2 p) {
    for (size_t i = elements.size(); i-- > 0;) {
        const UiElement& e = elements[i];
        if (e.raycast && e.rect.Contains(p)) return &e;
    }
    return nullptr;
}

std::string UiTree::PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        path.insert(0, t->gameObject().name + "/");
    }
    return path;
}

}  // namespace eng
