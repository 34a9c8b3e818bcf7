/*
 * Swings the steering hint until the first drag. Start decides by displayed level whether it shows
 * at all. Update checks the pointer before it moves the mark, and Show keeps flag, clock and
 * active state in step.
 */
#include "game/ui/DragHint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "game/ui/UIManager.h"

namespace longbar {

void DragHint::Visit(eng::FieldVisitor& v) {
    v.Field("Hand", Hand);
    v.Field("Travel", Travel);
    v.Field("Period", Period);
    v.Field("UpToLevel", UpToLevel);
    v.Field("DragPixels", DragPixels);
}

void DragHint::Start() {
    const UIManager* ui = UIManager::Instance;
    Show(ui && ui->DisplayedLevel >= 1 && ui->DisplayedLevel <= UpToLevel);
}

void DragHint::Update() {
    if (!showing_) return;
    if (const eng::InputSystem* input = eng::InputSystem::Current()) {
        // Straight-line distance from the press point: a move of (9, 9) measures about 12.7 and
        // passes the default 12.
        const eng::Vec2 moved = input->PointerPosition() - input->PointerDownPosition();
        if (input->PointerHeld() && std::hypot(moved.x, moved.y) >= DragPixels) {
            Show(false);
            return;
        }
    }
    clock_ += eng::Time::DeltaTime();
    if (eng::RectTransform* hand = Hand) {
        // With the defaults the mark is at +200 after 0.4 s and at -200 after 1.2 s; a period of
        // zero holds it at the centre.
        const float phase = Period > 0 ? clock_ / Period : 0;
        hand->anchoredPosition.x = Travel * std::sin(phase * 6.2831853f);
    }
}

void DragHint::Show(bool visible) {
    showing_ = visible;
    clock_ = 0;
    gameObject().SetActive(visible);
    engine().GetTrace().Emit("drag_hint", "visible", visible);
}

}  // namespace longbar
