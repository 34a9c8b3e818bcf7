#include "game/runner/Steering.h"

#include <algorithm>
#include <limits>

#include "engine/input/InputSystem.h"

namespace longbar {

void Steering::Unbound() {
    min_ = -std::numeric_limits<float>::infinity();
    max_ = std::numeric_limits<float>::infinity();
}

void Steering::Read(const eng::InputSystem& input, float sensivity) {
    if (input.ScreenWidth() <= 0) return;
    // Screen-width units: the same drag moves the runner as far on any
    // screen shape.
    const float width = static_cast<float>(input.ScreenWidth());
    const auto units = [width](const eng::Vec2& pixels) { return eng::Vec3(pixels, 0) / width; };
    // A drag held into this frame and let go in it, perhaps pressed again
    // after: the old drag ends at its release, the new one starts afresh.
    if (dragging_ && input.PointerWentUp()) EndDrag(units(input.PointerUpPosition()), sensivity);
    if (input.PointerWentDown() && !dragging_) {
        dragging_ = true;
        // From the press, not from where the pointer is at the end of the
        // frame: a quick flick moves in the press frame already.
        dragPrePos_ = units(input.PointerDownPosition());
    }
    if (!dragging_) return;
    if (input.PointerHeld()) {
        const eng::Vec3 pointer = units(input.PointerPosition());
        currentDelta_ = (pointer - dragPrePos_) * sensivity;
        desiredX_ = std::clamp(desiredX_ + currentDelta_.x, min_, max_);
        dragPrePos_ = pointer;
    } else if (input.PointerWentUp()) {
        // Pressed and let go within this frame.
        EndDrag(units(input.PointerUpPosition()), sensivity);
    } else {
        // Let go while nobody read the input (a path lock, a pause).
        dragging_ = false;
    }
}

void Steering::EndDrag(const eng::Vec3& releasedAt, float sensivity) {
    currentDelta_ = (releasedAt - dragPrePos_) * sensivity;
    dragging_ = false;
}

}  // namespace longbar
