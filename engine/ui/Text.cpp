/*
 * Adds the text, its size and its alignment to the fields that Graphic visits first.
 */
#include "engine/ui/Text.h"

namespace eng {

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
}

}  // namespace eng
