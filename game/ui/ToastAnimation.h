#pragma once
// The system toast strip's hide timer: the strip hides itself once more than
// timeToast_duration seconds of game time have passed since it was last
// shown or refreshed.

#include "engine/core/Behaviour.h"

namespace longbar {

class ToastAnimation : public eng::Behaviour {
    LB_COMPONENT(ToastAnimation)

  public:
    float timeToast_duration = 5;
    double timeToast_start = 0;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

    void SetTimer();
    void ObjectDeactive();
};

}  // namespace longbar
