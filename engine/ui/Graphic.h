#pragma once
// Base of the UI elements that draw something (Image, Text). A graphic with
// raycastTarget set takes pointer hits over its rectangle and so hides what
// is below it from the pointer, whether or not anything handles the events.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Visit(FieldVisitor& v) override;
    // Tell the draw list (UiTree); an override calls these.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
