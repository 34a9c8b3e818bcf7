#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left, y up).

#include "engine/core/Math.h"

namespace eng {

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    // Edges included, so a pointer on the border of a full-screen panel hits it.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng
