/*
 * Keeps the stick's two side lengths, changes them as it grows, melts, shifts or is cut, and
 * writes the result to the transform on request. Saw contacts collect in a list until they are
 * taken, which empties it.
 */
#include "game/runner/StickSides.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace longbar {

StickSides::StickSides() {
    // Made once and reused: a step never allocates for its contacts.
    saws_.reserve(8);
}

void StickSides::Grow(float each) {
    right_ += each;
    left_ += each;
}

void StickSides::Melt(float each) {
    right_ -= each;
    left_ -= each;
}

void StickSides::Shift(float towardRight) {
    right_ += towardRight;
    left_ -= towardRight;
}

float StickSides::Cut(bool rightSide, float reach, float sawLength) {
    float& side = rightSide ? right_ : left_;
    // With a side of 3 and a blade of length 1, a reach of 2 leaves 1.5, a reach of 0.3 leaves 0,
    // and a reach of 5 leaves all 3.
    const float remaining = std::clamp(reach - sawLength / 2, 0.0f, std::max(side, 0.0f));
    const float cut = side - remaining;
    // Also covers a side already melted below 0, which stays as it is.
    if (cut <= 0) return 0;
    side = remaining;
    return cut;
}

void StickSides::ShowOn(eng::Transform& stick) const {
    eng::Vec3 scale = stick.LocalScale();
    // Right 1 and left 3 give a scale of 2 and an offset of -1.
    scale.y = (right_ + left_) / 2;
    stick.SetLocalScale(scale);
    eng::Vec3 position = stick.LocalPosition();
    position.x = (right_ - left_) / 2;
    stick.SetLocalPosition(position);
}

int StickSides::TakeSaws(float x, SawContact (&cutting)[2]) {
    const SawContact* right = nullptr;
    const SawContact* left = nullptr;
    float rightOffset = 0;
    float leftOffset = 0;
    for (const SawContact& saw : saws_) {
        const float offset = saw.HitPosition.x - x;
        if (offset > 0) {
            if (!right || offset < rightOffset) {
                right = &saw;
                rightOffset = offset;
            }
        } else if (!left || offset > leftOffset) {
            left = &saw;
            leftOffset = offset;
        }
    }
    int n = 0;
    // Copied out before the list is cleared, because the pointers lead into it.
    if (right) cutting[n++] = *right;
    if (left) cutting[n++] = *left;
    saws_.clear();
    return n;
}

}  // namespace longbar
