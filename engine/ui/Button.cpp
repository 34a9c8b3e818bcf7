/*
 * Runs a click in two passes, the authored targets and then the listeners added by code.
 * OnPointerClick first asks IsInteractable(), which looks at the button and the CanvasGroups above
 * it, and then hands over to Press(), which does not ask again. Enabling or disabling the button
 * marks the UI tree as changed.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTree.h"

namespace eng {

void Button::Visit(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("onClick", onClick);
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the button's own object, so a group beside the button counts too; a disabled group
    // is passed over.
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) return false;
    }
    return true;
}

int Button::AddListener(std::function<void()> listener) {
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    listeners_.push_back({++nextListener_, std::move(listener)});
    return nextListener_;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Press();
}

void Button::Press() {
    // Handlers may change this button (even its list); walk by index and
    // copy each entry before calling.
    for (size_t i = 0; i < onClick.size(); ++i) {
        const ButtonTarget entry = onClick[i];
        GameObject* target = entry.target.Get();
        // A missing target is logged and skipped, so the entries after it still run.
        if (!target || target->IsDestroyed()) {
            Log::Error("Button " + UiTree::PathOf(gameObject()) + ": click target " +
                       std::to_string(i) + " is missing");
            continue;
        }
        if (entry.method.empty()) continue;
        if (!target->CallNamed(Name(entry.method))) {
            Log::Error("Button " + UiTree::PathOf(gameObject()) + ": nothing on " +
                       UiTree::PathOf(*target) + " answers \"" + entry.method + "\"");
        }
    }
    // The size is read on each pass, so a listener that a handler adds during this click already
    // runs in it.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const std::function<void()> call = listeners_[i].call;
        if (call) call();
    }
}

void Button::OnEnable() {
    UiTree::MarkChanged(engine());
}

void Button::OnDisable() {
    UiTree::MarkChanged(engine());
}

}  // namespace eng
