#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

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
// the build. While the TreeStamp stands still no child list changed and no
// object was freed, so only the marks are looked at.
bool UiTree::ShapeHolds() {
    for (const Root& r : roots_) {
        if (r.canvas->sortingOrder != r.sortingOrder) return false;
    }
    const uint64_t stamp = engine_.TreeStamp();
    if (stamp == childrenStamp_) {
        for (const Node& n : nodes_) {
            if (n.object->IsDestroyed()) return false;
        }
        return true;
    }
    for (const Node& n : nodes_) {
        if (n.object->IsDestroyed()) return false;
        const std::vector<Transform*>& children = n.object->transform().Children();
        if (children.size() != n.childCount ||
            !std::equal(children.begin(), children.end(), children_.begin() + n.firstChild)) {
            return false;
        }
    }
    childrenStamp_ = stamp;
    return true;
}

void UiTree::Rebuild() {
    ++rebuilds_;
    changed_ = false;
    laid_ = false;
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
    Ready();
    for (const Root& r : roots_) Walk(r.canvas->gameObject(), -1, nullptr, *r.canvas);
    layout_.resize(nodes_.size());
    childrenStamp_ = engine_.TreeStamp();
}

void UiTree::Walk(GameObject& object, int parent, const Button* button, const Canvas& canvas) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    const int index = static_cast<int>(nodes_.size());
    Node n;
    n.object = &object;
    n.parent = parent;
    uint8_t present = 0;
    n.firstGroup = static_cast<uint32_t>(groups_.size());
    for (const auto& c : object.Components()) {
        const uint8_t kind = KindOf(*c);
        present |= kind;
        if ((kind & kGroup) && c->Enabled()) {
            groups_.push_back(static_cast<const CanvasGroup*>(c.get()));
        }
    }
    n.groupCount = static_cast<uint32_t>(groups_.size()) - n.firstGroup;
    if (parent < 0) {
        // The root canvas's own object covers the screen, whatever its
        // RectTransform says.
        n.root = &canvas;
    } else if (present & kRect) {
        n.rect = object.GetComponent<RectTransform>();
    }
    // GetComponent only where the kinds say there is one: it also skips
    // components being destroyed, which the kinds cannot tell.
    if (present & kButton) {
        if (const Button* own = object.GetComponent<Button>()) button = own;
    }
    const std::vector<Transform*>& children = object.transform().Children();
    n.firstChild = static_cast<uint32_t>(children_.size());
    n.childCount = static_cast<uint32_t>(children.size());
    children_.insert(children_.end(), children.begin(), children.end());
    nodes_.push_back(n);

    for (const auto& c : object.Components()) {
        if (!(present & kGraphic)) break;
        const uint8_t kind = KindOf(*c);
        if (!(kind & kGraphic)) continue;
        auto* graphic = static_cast<Graphic*>(c.get());
        if (!graphic->IsActiveAndEnabled()) continue;
        UiElement e;
        e.graphic = graphic;
        e.canvas = &canvas;
        e.image = (kind & kImage) ? static_cast<const Image*>(graphic) : nullptr;
        e.text = (kind & kText) ? static_cast<const Text*>(graphic) : nullptr;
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

void UiTree::Ready() {
    // Counting walks every object under the canvases, shown or not, and a
    // HUD that flashes an icon rebuilds every few frames: so it is done again
    // only when the root canvases or the engine's number of objects differ
    // from the last count's (a scene's load, a panel made). Objects made and
    // others freed in between, or moved under a canvas, fit in the room left
    // or grow the lists as usual.
    const auto counted = [](const Canvas& c) {
        const GameObject& go = c.gameObject();
        return go.IsLive() && !go.IsDestroyed() && c.IsRootCanvas();
    };
    size_t roots = 0;
    bool same = true;
    for (const Canvas* c : Canvas::All(engine_)) {
        if (!counted(*c)) continue;
        same = same && roots < readyRoots_.size() && readyRoots_[roots] == c->Sequence();
        ++roots;
    }
    if (same && roots == readyRoots_.size() && engine_.ObjectCount() == readyObjects_) return;
    readyObjects_ = engine_.ObjectCount();
    readyRoots_.clear();
    size_t nodes = 0, groups = 0, graphics = 0;
    for (const Canvas* c : Canvas::All(engine_)) {
        if (!counted(*c)) continue;
        readyRoots_.push_back(c->Sequence());
        Count(c->gameObject(), nodes, groups, graphics);
    }
    // Room for twice as much when it grows: objects a panel makes for itself
    // as it plays (pooled icons) then fit too. The room stays for the
    // engine's life.
    const auto room = [](auto& list, size_t n) {
        if (list.capacity() < n) list.reserve(2 * n);
    };
    room(roots_, roots);
    room(nodes_, nodes);
    room(children_, nodes);
    room(layout_, nodes);
    room(nodeInputs_, nodes);
    room(nodeStale_, nodes);
    room(groups_, groups);
    room(groupInputs_, groups);
    room(elements_, graphics);
    room(elementNodes_, graphics);
    room(raycastInputs_, graphics);
}

void UiTree::Count(const GameObject& object, size_t& nodes, size_t& groups, size_t& graphics) {
    if (object.IsDestroyed()) return;
    ++nodes;
    for (const auto& c : object.Components()) {
        const uint8_t kind = KindOf(*c);
        if (kind & kGroup) ++groups;
        if (kind & kGraphic) ++graphics;
    }
    for (const Transform* child : object.transform().Children()) {
        Count(child->gameObject(), nodes, groups, graphics);
    }
}

uint8_t UiTree::KindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [known, kind] : kinds_) {
        if (known == type) return kind;
    }
    uint8_t kind = 0;
    if (dynamic_cast<const RectTransform*>(&c)) kind |= kRect;
    if (dynamic_cast<const CanvasGroup*>(&c)) kind |= kGroup;
    if (dynamic_cast<const Button*>(&c)) kind |= kButton;
    if (dynamic_cast<const Graphic*>(&c)) kind |= kGraphic;
    if (dynamic_cast<const Image*>(&c)) kind |= kImage;
    if (dynamic_cast<const Text*>(&c)) kind |= kText;
    kinds_.emplace_back(type, kind);
    return kind;
}

namespace {

// Bit for bit, so a changed sign of zero or a NaN counts as a change too.
// Through a word of the same size where there is one: the library's memcmp
// is not inlined when the result is combined, and it costs more than the
// rest of a node's look.
template <class T>
bool Differs(const T& kept, const T& now) {
    if constexpr (sizeof(T) == 8 || sizeof(T) == 4 || sizeof(T) == 1) {
        using Word = std::conditional_t<sizeof(T) == 8, uint64_t,
                                        std::conditional_t<sizeof(T) == 4, uint32_t, uint8_t>>;
        Word a, b;
        std::memcpy(&a, &kept, sizeof(T));
        std::memcpy(&b, &now, sizeof(T));
        return a != b;
    } else {
        return std::memcmp(&kept, &now, sizeof(T)) != 0;
    }
}
template <class T>
bool Sync(T& kept, const T& now) {
    if (!Differs(kept, now)) return false;
    kept = now;
    return true;
}

}  // namespace

// A node's layout is its parent's and its own fields', and parents come
// first: so one pass compares each node's fields with the kept copy and
// works out again only what changed and the subtrees below it (a progress
// bar's fill moves on most frames, the rest of the HUD stands still). A
// fresh build lays out everything, and keeps its copy all the same.
void UiTree::Lay() {
    const bool fresh = !laid_;
    if (fresh) {
        nodeInputs_.resize(nodes_.size());
        groupInputs_.resize(groups_.size());
        raycastInputs_.resize(elements_.size());
        nodeStale_.resize(nodes_.size());
    }
    laid_ = true;
    const bool screen = Sync(screen_, Canvas::ScreenRect());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        bool stale = fresh || (n.parent >= 0 && nodeStale_[static_cast<size_t>(n.parent)]);
        NodeInputs& k = nodeInputs_[i];
        if (n.root) {
            stale |= screen;
            stale |= Sync(k.v[0], n.root->referenceResolution);
            stale |= Sync(k.v[1].x, n.root->matchWidthOrHeight);
        } else if (n.rect) {
            const RectTransform& r = *n.rect;
            const Vec3& ls = r.transform().LocalScale();
            const Vec2 scale{ls.x, ls.y};
            // Once any differs, all are kept together.
            const bool own = Differs(k.v[0], r.anchorMin) || Differs(k.v[1], r.anchorMax) ||
                             Differs(k.v[2], r.pivot) || Differs(k.v[3], r.sizeDelta) ||
                             Differs(k.v[4], r.anchoredPosition) || Differs(k.v[5], scale);
            if (own) {
                k.v[0] = r.anchorMin;
                k.v[1] = r.anchorMax;
                k.v[2] = r.pivot;
                k.v[3] = r.sizeDelta;
                k.v[4] = r.anchoredPosition;
                k.v[5] = scale;
                stale = true;
            }
        }
        for (uint32_t g = n.firstGroup; g < n.firstGroup + n.groupCount; ++g) {
            const CanvasGroup& group = *groups_[g];
            GroupInputs& kg = groupInputs_[g];
            stale |= Sync(kg.alpha, group.alpha);
            stale |= Sync(kg.interactable, group.interactable);
            stale |= Sync(kg.blocksRaycasts, group.blocksRaycasts);
        }
        nodeStale_[i] = stale;
        if (!stale) continue;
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
        const bool own = Sync(raycastInputs_[i].raycastTarget, e.graphic->raycastTarget);
        if (!fresh && !own && !nodeStale_[elementNodes_[i]]) continue;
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
