/*
 * Visits the fields shared by all graphics and marks the UI tree as changed on enable and disable.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiTree.h"

namespace eng {

void Graphic::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

void Graphic::OnEnable() {
    UiTree::MarkChanged(engine());
}

void Graphic::OnDisable() {
    UiTree::MarkChanged(engine());
}

}  // namespace eng
