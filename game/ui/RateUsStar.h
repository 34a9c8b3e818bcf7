#pragma once
// One star of the rate-us dialog's row: hovering lights the stars up to it,
// leaving keeps them, and pressing it rates at once.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace longbar {

class RateUs;

class RateUsStar : public eng::Behaviour,
                   public eng::PointerEnterReceiver,
                   public eng::PointerExitReceiver,
                   public eng::PointerDownReceiver {
    LB_COMPONENT(RateUsStar)

  public:
    eng::Ref<RateUs> rateUs_script;
    int starNum = 1;  // 1-based, left to right

    void Visit(eng::FieldVisitor& v) override;
    void OnPointerEnter(const eng::PointerEvent& e) override;
    void OnPointerExit(const eng::PointerEvent& e) override;
    void OnPointerDown(const eng::PointerEvent& e) override;
};

}  // namespace longbar
