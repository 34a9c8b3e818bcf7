#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

void UiTree::Collect(const Engine& engine, std::vector<UiElement>& out) {
    out.clear();
    // Root canvases by (sorting order, creation). They are gathered and
    // sorted at the front of `out` itself, whose storage is kept from frame to
    // frame, so ordering them needs no list of its own and a steady frame
    // allocates nothing; and each canvas is looked at once, however many there
    // are, rather than once per canvas drawn before it.
    for (const Canvas* c : Canvas::All(engine)) {
        const GameObject& go = c->gameObject();
        if (!go.IsLive() || go.IsDestroyed()) continue;
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        UiElement root;
        root.canvas = c;
        out.push_back(root);
    }
    const size_t roots = out.size();
    // Sequences are unique, so this order is total and no stable sort is needed.
    std::sort(out.begin(), out.end(), [](const UiElement& a, const UiElement& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        }
        return a.canvas->Sequence() < b.canvas->Sequence();
    });
    for (size_t i = 0; i < roots; ++i) {
        const Canvas& canvas = *out[i].canvas;  // by index: the walk appends to `out`
        UiFrame frame{Canvas::ScreenRect()};
        frame.canvasScale = canvas.Scale();
        Walk(canvas.gameObject(), frame, true, 1, true, true, canvas, out);
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(roots));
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
