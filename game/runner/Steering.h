#pragma once
// The drag steering: the X the runner heads for across the course. A held
// pointer moves it by the drag in screen widths times the sensitivity,
// counted from where the press was (a flick moves in its press frame too),
// within the limits of the moment (the ground band, the inner edges of a rail
// pair, none in the air); the runner's own placements (a teleport, a wall
// ahead of the stick's end, the end of a path) set it outright. The last
// drag movement across, the release frame's included, tells the wall check
// which way to look.

#include "engine/core/Math.h"

namespace eng {
class InputSystem;
}

namespace longbar {

class Steering {
  public:
    float DesiredX() const { return desiredX_; }
    // The last drag movement across, in course units.
    float LastDelta() const { return currentDelta_.x; }
    float Min() const { return min_; }
    float Max() const { return max_; }

    // One frame of pointer input.
    void Read(const eng::InputSystem& input, float sensivity);
    // A drag in progress ends without moving anything (the path lock).
    void Release() { dragging_ = false; }
    void HeadFor(float x) { desiredX_ = x; }
    void Bound(float min, float max) {
        min_ = min;
        max_ = max;
    }
    void Unbound();

  private:
    // The release frame's movement tells the wall check its way; the runner
    // keeps heading where the last held frame left it.
    void EndDrag(const eng::Vec3& releasedAt, float sensivity);

    float desiredX_ = 0;
    float min_ = -4;
    float max_ = 4;
    bool dragging_ = false;
    eng::Vec3 dragPrePos_{0, 0, 0};
    eng::Vec3 currentDelta_{0, 0, 0};
};

}  // namespace longbar
