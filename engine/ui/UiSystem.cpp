/*
 * Turns the pointer's state into enter, exit, down, up and click calls on components, and lets a
 * caller click an object by path through the same upward search for handlers. SampleInput brings
 * the draw list up to date once, then hit tests the current, press and release positions against
 * it. Hover is kept as a chain from the hit object to its root and compared with the new chain. A
 * press keeps its target and click handler until the release, which decides whether it was a
 * click.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace eng {

namespace {

// Built by appending: GCC 12 at -O3 warns (-Wrestrict, falsely) about
// "\"" + std::string(...) chains.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// A handler is a component that also implements the interface, hence the dynamic_cast. A disabled
// one does not count, so HandlerAbove climbs on past it.
template <class Handler>
bool Handles(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

// The first object from `from` upwards with an active handler of this kind.
template <class Handler>
GameObject* HandlerAbove(GameObject* from) {
    for (GameObject* o = from; o;
         o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr) {
        if (o->ActiveInHierarchy() && Handles<Handler>(*o)) return o;
    }
    return nullptr;
}

// Calls every active handler of this kind on `object`. By index, since a
// handler may add components.
template <class Handler, class Call>
void Send(GameObject* object, Call call) {
    // Callers pass HandlerAbove's result straight in, so null means nobody to call.
    if (!object) return;
    for (size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        auto* handler = dynamic_cast<Handler*>(c);
        // Asked just before each call, so a handler that disables a later one on the same object
        // keeps it from being called.
        if (handler && c->IsActiveAndEnabled()) call(*handler);
    }
}

}  // namespace

UiSystem::UiSystem(Engine& engine, InputSystem& input)
    : engine_(engine), input_(input), tree_(UiTree::Of(engine)) {
    engine_.AddSystem(this);
    input_.SetClickHandler(
        [this](std::string_view path, std::string& error) { return ClickPath(path, error); });
}

UiSystem::~UiSystem() {
    // The click handler captures this, so it must not outlive the object.
    input_.SetClickHandler(nullptr);
    engine_.RemoveSystem(this);
}

GameObject* UiSystem::RaycastAt(Vec2 p) {
    // Called for its effect: HitAt reads only the list the last Elements() left.
    tree_.Elements();
    return HitAt(p);
}

GameObject* UiSystem::HitAt(Vec2 p) const {
    const UiElement* e = UiTree::Raycast(tree_.LastElements(), p);
    return e ? &e->graphic->gameObject() : nullptr;
}

void UiSystem::SampleInput() {
    // With no pointer about, no press or release and nothing hovered there is
    // nothing to hit, enter or leave: the layout waits for its next reader.
    // Most of a level's frames before the first touch, and all of the boot
    // scene's, are like that.
    if (!input_.PointerPresent() && !input_.PointerWentDown() && !input_.PointerWentUp() &&
        hovered_.empty()) {
        return;
    }
    tree_.Elements();

    PointerEvent e;
    e.position = input_.PointerPosition();
    // While a press is held its own start is reported, even if the pointer has since moved.
    e.pressPosition = pressing_ ? pressPosition_ : input_.PointerDownPosition();
    // An absent pointer hits nothing, so UpdateHover sends the remaining exits and empties
    // hovered_, and later idle frames return early above.
    GameObject* hit = input_.PointerPresent() ? HitAt(e.position) : nullptr;
    e.hit = hit;
    UpdateHover(hit, e);

    // Down is handled before up, so a tap that starts and ends within one frame sets pressing_
    // here and still completes its click below. Each is hit tested where it happened, not where
    // the pointer is now.
    if (input_.PointerWentDown()) {
        PointerEvent down = e;
        down.position = down.pressPosition = input_.PointerDownPosition();
        down.hit = HitAt(down.position);
        pressing_ = true;
        pressPosition_ = down.position;
        pressHit_ = down.hit;
        pressClick_ = HandlerAbove<PointerClickReceiver>(down.hit);
        Send<PointerDownReceiver>(HandlerAbove<PointerDownReceiver>(down.hit),
                                  [&](PointerDownReceiver& h) { h.OnPointerDown(down); });
    }
    if (input_.PointerWentUp() && pressing_) {
        PointerEvent up = e;
        up.position = input_.PointerUpPosition();
        up.pressPosition = pressPosition_;
        up.hit = HitAt(up.position);
        pressing_ = false;
        // The up goes to the handler above what was pressed, not what lies under the release: a
        // control dragged off still hears it.
        Send<PointerUpReceiver>(HandlerAbove<PointerUpReceiver>(pressHit_.Get()),
                                [&](PointerUpReceiver& h) { h.OnPointerUp(up); });
        GameObject* clickTarget = pressClick_.Get();
        // Handlers are compared, not hit objects: pressing a button's label and releasing on its
        // icon clicks, as both climb to the button. Releasing elsewhere does not.
        if (clickTarget && HandlerAbove<PointerClickReceiver>(up.hit) == clickTarget) {
            EmitClick(*clickTarget, "pointer");
            Send<PointerClickReceiver>(clickTarget,
                                       [&](PointerClickReceiver& h) { h.OnPointerClick(up); });
        }
        pressHit_.Reset();
        pressClick_.Reset();
    }
}

// Going from A/B/C to A/D, hovered_ holds C, B, A and the chain D, A: C and B get exits, D gets an
// enter, and A, in both, hears nothing.
void UiSystem::UpdateHover(GameObject* hit, const PointerEvent& e) {
    std::vector<GameObject*>& chain = chainScratch_;
    chain.clear();
    for (GameObject* o = hit; o;
         o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr) {
        chain.push_back(o);
    }
    auto inChain = [&](GameObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };
    auto wasHovered = [&](GameObject* o) {
        return std::any_of(hovered_.begin(), hovered_.end(),
                           [&](const Ref<GameObject>& r) { return r.Get() == o; });
    };

    // Exits first, from the leaf up, then enters, from the leaf up.
    for (const Ref<GameObject>& r : hovered_) {
        GameObject* o = r.Get();
        if (o && !inChain(o)) {
            Send<PointerExitReceiver>(o, [&](PointerExitReceiver& h) { h.OnPointerExit(e); });
        }
    }
    for (GameObject* o : chain) {
        if (!wasHovered(o)) {
            Send<PointerEnterReceiver>(o, [&](PointerEnterReceiver& h) { h.OnPointerEnter(e); });
        }
    }
    // Replaced only after both rounds, since wasHovered compares with the old chain.
    hovered_.resize(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) hovered_[i] = chain[i];
}

// Leaves the hover and press state alone, and writes error only when returning false.
bool UiSystem::ClickPath(std::string_view path, std::string& error) {
    GameObject* object = engine_.Find(path);
    if (!object) {
        // Tell an inactive control from a missing one: find the deepest
        // active object on the path and look for the next name under it.
        std::string_view reached;
        GameObject* last = nullptr;
        for (size_t slash = path.find('/'); slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            GameObject* prefix = engine_.Find(path.substr(0, slash));
            if (!prefix) break;
            last = prefix;
            reached = path.substr(0, slash);
        }
        // For "Canvas/Panel/Button" with only Button inactive, reached is "Canvas/Panel", 12
        // characters, so the search under it starts at 13, "Button". With no prefix found, last is
        // null and the substr is never evaluated.
        const bool inactive =
            last && last->transform().Find(path.substr(reached.size() + 1)) != nullptr;
        error = inactive ? Quoted(path) + " is inactive" : "no object at " + Quoted(path);
        return false;
    }
    GameObject* downTarget = HandlerAbove<PointerDownReceiver>(object);
    GameObject* clickTarget = HandlerAbove<PointerClickReceiver>(object);
    if (!downTarget && !clickTarget) {
        error = Quoted(path) + " has nothing to click";
        return false;
    }
    // Asked only when there is no down handler; a click handler without a Button passes.
    if (clickTarget && !downTarget) {
        const Button* button = clickTarget->GetComponent<Button>();
        if (button && !button->IsInteractable()) {
            error = Quoted(path) + " is not interactable";
            return false;
        }
    }

    PointerEvent e;
    e.hit = object;
    // Taken from the transform, not the draw list, so the object needs no graphic of its own.
    e.position = RectTransform::FrameOf(object->transform()).ScreenRect().Center();
    e.pressPosition = e.position;
    Send<PointerDownReceiver>(downTarget, [&](PointerDownReceiver& h) { h.OnPointerDown(e); });
    Send<PointerUpReceiver>(HandlerAbove<PointerUpReceiver>(object),
                            [&](PointerUpReceiver& h) { h.OnPointerUp(e); });
    if (clickTarget) {
        EmitClick(*clickTarget, "path");
        Send<PointerClickReceiver>(clickTarget,
                                   [&](PointerClickReceiver& h) { h.OnPointerClick(e); });
    } else {
        // A control that only takes downs is still traced, under the object named.
        EmitClick(*object, "path");
    }
    return true;
}

void UiSystem::EmitClick(const GameObject& target, const char* by) {
    Trace& trace = engine_.GetTrace();
    // The path string is built only when tracing is on.
    if (trace.Enabled()) trace.Emit("ui_click", "path", UiTree::PathOf(target), "by", by);
}

}  // namespace eng
