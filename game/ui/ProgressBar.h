#pragma once
// The run's level progress bar: the fill's right edge moves between the
// anchors the fill was authored with, and the label shows the level number.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace longbar {

class ProgressBar : public eng::Behaviour {
    LB_COMPONENT(ProgressBar)

  public:
    eng::Ref<eng::Text> LevelNum;
    eng::Ref<eng::RectTransform> FillBar;
    // The fill's lower-left and upper-right anchors as authored, kept by
    // Initiate.
    eng::Vec2 BaseMin{0, 0};
    eng::Vec2 BaseMax{1, 1};

    void Visit(eng::FieldVisitor& v) override;

    void Initiate();
    // Not clamped: past the finish the caller passes 1, and the bar shows
    // whatever it is given.
    void SetFillAmount(float t);
    void SetLevelNum(int Num);
};

}  // namespace longbar
