/*
 * Fills the run's bar by moving its right anchor and writes the level label.
 */
#include "game/ui/ProgressBar.h"

#include "engine/core/GameObject.h"

#include <string>

namespace longbar {

void ProgressBar::Visit(eng::FieldVisitor& v) {
    v.Field("LevelNum", LevelNum);
    v.Field("FillBar", FillBar);
}

// Call once, before any fill: a second call would take the already moved right anchor for the
// authored one.
void ProgressBar::Initiate() {
    if (eng::RectTransform* fill = FillBar) {
        BaseMin = fill->anchorMin;
        BaseMax = fill->anchorMax;
    }
    SetFillAmount(0);
}

void ProgressBar::SetFillAmount(float t) {
    eng::RectTransform* fill = FillBar;
    if (!fill) return;
    // Anchors at 0.1 and 0.9 with t = 0.5 put the edge at 0.5.
    fill->anchorMax = {BaseMin.x + (BaseMax.x - BaseMin.x) * t, BaseMax.y};
    fill->sizeDelta = {0, 0};
}

void ProgressBar::SetLevelNum(int Num) {
    if (eng::Text* label = LevelNum) label->text = std::to_string(Num);
}

}  // namespace longbar
