#include "engine/ui/Image.h"

namespace eng {

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("sprite", sprite);
    // "type" names the component itself in scene files.
    v.Field("imageType", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillClockwise", fillClockwise);
    v.Field("fillAmount", fillAmount);
    v.Field("rounded", rounded);
    v.Field("preserveAspect", preserveAspect);
}

}  // namespace eng
