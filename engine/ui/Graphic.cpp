#include "engine/ui/Graphic.h"

namespace eng {

void Graphic::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace eng
