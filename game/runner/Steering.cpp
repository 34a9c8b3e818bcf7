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
    const eng::Vec3 pointer =
        eng::Vec3(input.PointerPosition(), 0) / static_cast<float>(input.ScreenWidth());
    if (input.PointerWentDown() && !dragging_) {
        dragging_ = true;
        dragPrePos_ = pointer;
    }
    if (input.PointerHeld() && dragging_) {
        currentDelta_ = (pointer - dragPrePos_) * sensivity;
        desiredX_ = std::clamp(desiredX_ + currentDelta_.x, min_, max_);
        dragPrePos_ = pointer;
    }
    if (input.PointerWentUp() && dragging_) {
        currentDelta_ = (pointer - dragPrePos_) * sensivity;
        dragging_ = false;
    }
}

}  // namespace longbar
