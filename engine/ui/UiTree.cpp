#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

void UiTree::MarkChanged(const Engine& engine) {
    if (UiTree* tree = engine.FindExt<UiTree>()) tree->changed_ = true;
}

const std::vector<UiElement>& UiTree::Elements() {
    if (changed_ || !ShapeHolds()) Rebuild();
    Lay();
    return elements_;
}

// Parents come before their children in nodes_, and a child is only looked
// at once its parent's children were found to be the listed ones: so every
// object touched here is still a child of a live object, never one freed since
// the build.
bool UiTree::ShapeHolds() const {
    for (const Root& r : roots_) {
        if (r.canvas->sortingOrder != r.sortingOrder) return false;
    }
    for (const Node& n : nodes_) {
        if (n.object->IsDestroyed()) return false;
        const std::vector<Transform*>& children = n.object->transform().Children();
        if (children.size() != n.childCount ||
            !std::equal(children.begin(), children.end(), children_.begin() + n.firstChild)) {
            return false;
        }
    }
    return true;
}

void UiTree::Rebuild() {
    ++rebuilds_;
    changed_ = false;
    roots_.clear();
    nodes_.clear();
    children_.clear();
    groups_.clear();
    elementNodes_.clear();
    elements_.clear();
    for (const Canvas* c : Canvas::All(engine_)) {
        const GameObject& go = c->gameObject();
        if (!go.IsLive() || go.IsDestroyed()) continue;
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        roots_.push_back({c, c->sortingOrder});
    }
    // Sequences are unique, so this order is total and no stable sort is needed.
    std::sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.canvas->Sequence() < b.canvas->Sequence();
    });
    for (const Root& r : roots_) Walk(r.canvas->gameObject(), -1, nullptr, *r.canvas);
    layout_.resize(nodes_.size());
}

void UiTree::Walk(GameObject& object, int parent, const Button* button, const Canvas& canvas) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    const int index = static_cast<int>(nodes_.size());
    Node n;
    n.object = &object;
    n.parent = parent;
    if (parent < 0) {
        // The root canvas's own object covers the screen, whatever its
        // RectTransform says.
        n.root = &canvas;
    } else {
        n.rect = object.GetComponent<RectTransform>();
    }
    n.firstGroup = static_cast<uint32_t>(groups_.size());
    for (const auto& c : object.Components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (group && group->Enabled()) groups_.push_back(group);
    }
    n.groupCount = static_cast<uint32_t>(groups_.size()) - n.firstGroup;
    if (const Button* own = object.GetComponent<Button>()) button = own;
    const std::vector<Transform*>& children = object.transform().Children();
    n.firstChild = static_cast<uint32_t>(children_.size());
    n.childCount = static_cast<uint32_t>(children.size());
    children_.insert(children_.end(), children.begin(), children.end());
    nodes_.push_back(n);

    for (const auto& c : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->IsActiveAndEnabled()) continue;
        UiElement e;
        e.graphic = graphic;
        e.canvas = &canvas;
        e.image = dynamic_cast<const Image*>(graphic);
        e.text = dynamic_cast<const Text*>(graphic);
        e.button = button;
        elements_.push_back(e);
        elementNodes_.push_back(static_cast<uint32_t>(index));
    }
    // By index: the recursion appends to children_.
    const uint32_t first = n.firstChild, count = n.childCount;
    for (uint32_t i = 0; i < count; ++i) {
        Walk(children_[first + i]->gameObject(), index, button, canvas);
    }
}

void UiTree::Lay() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        Layout& l = layout_[i];
        if (n.root) {
            l = Layout{};
            l.frame = UiFrame{Canvas::ScreenRect()};
            l.frame.canvasScale = n.root->Scale();
        } else {
            const Layout& p = layout_[static_cast<size_t>(n.parent)];
            l = p;
            if (n.rect) l.frame = n.rect->ChildFrame(p.frame);
        }
        for (uint32_t g = 0; g < n.groupCount; ++g) {
            const CanvasGroup& group = *groups_[n.firstGroup + g];
            l.alpha *= group.alpha;
            l.raycast = l.raycast && group.blocksRaycasts;
            l.interactable = l.interactable && group.interactable;
        }
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        UiElement& e = elements_[i];
        const Layout& l = layout_[elementNodes_[i]];
        e.frame = l.frame;
        e.rect = l.frame.ScreenRect();
        e.alpha = l.alpha;
        e.raycast = l.raycast && e.graphic->raycastTarget;
        e.interactable = l.interactable;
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
