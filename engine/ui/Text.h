#pragma once
// A line or block of text inside the element's rectangle, placed by
// `alignment`; fontSize is in reference units (scaled like sizes).

#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
    LB_COMPONENT(Text)

  public:
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    void Visit(FieldVisitor& v) override;
};

}  // namespace eng
