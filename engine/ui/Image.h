#pragma once
// A picture (a named sprite, or a plain colour when the name is empty) over
// the element's rectangle, tinted by `color`.
//
// A Filled image shows only `fillAmount` of itself (clamped to 0..1 when
// drawn): Horizontal and Vertical fills grow from the edge fillOrigin names;
// Radial360 sweeps around the centre starting at fillOrigin, clockwise when
// fillClockwise. `rounded` is a corner radius in reference units (0: square).

#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
class Image final : public Graphic {
    LB_COMPONENT(Image)

  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360:
    // where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    float rounded = 0;
    bool preserveAspect = false;

    void Visit(FieldVisitor& v) override;

    // fillAmount as drawn.
    float VisibleFill() const { return type == ImageType::Filled ? Clamp01(fillAmount) : 1.0f; }
};

}  // namespace eng
