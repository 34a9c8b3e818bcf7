/*
 * Exposes the group's settings as fields and marks the UI tree as changed when the group is
 * enabled or disabled.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/UiTree.h"

namespace eng {

void CanvasGroup::Visit(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
}

void CanvasGroup::OnEnable() {
    UiTree::MarkChanged(engine());
}

void CanvasGroup::OnDisable() {
    UiTree::MarkChanged(engine());
}

}  // namespace eng
