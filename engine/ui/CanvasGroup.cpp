#include "engine/ui/CanvasGroup.h"

namespace eng {

void CanvasGroup::Visit(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace eng
