#pragma once
// Settings for a whole subtree: its alpha multiplies into every graphic
// below, and interactable / blocksRaycasts, when false, switch off the
// buttons / pointer hits of everything below. Nested groups combine.

#include "engine/core/Component.h"

namespace eng {

class CanvasGroup final : public Component {
    LB_COMPONENT(CanvasGroup)

  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Visit(FieldVisitor& v) override;
    // Tell the draw list (UiTree).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
