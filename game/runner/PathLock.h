#pragma once
// The path lock: a fixed list of points the runner is carried along (the side
// bonus uses it), one move per physics step, turning towards each point at a
// fixed rate. The part only follows the path with the body it is given; the
// runner locks itself (no input, no ground transitions, a kinematic body)
// while it follows, and at the end faces +Z and steers from where it stands.
//
// A point already within reach when it becomes the target is passed without
// turning (its direction could be zero length); several can be passed in one
// step, but a step moves the body at most once.

#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Transform;
}

namespace longbar {

class PathLock {
  public:
    static constexpr float kSpeedFactor = 0.85f;
    static constexpr float kTurnDegreesPerSecond = 75;
    // A point within this distance of the runner counts as reached.
    static constexpr float kReachedDistance = 1;

    // Places `body` on the first point and follows the rest from there. An
    // empty list leaves nothing to follow.
    void Begin(std::vector<eng::Vec3> points, eng::Transform& body);
    // One physics step of `step` seconds at `speed` units per second. False
    // (and nothing moved) once the last point is reached: the lock is over.
    bool Step(eng::Transform& body, float speed, float step);
    size_t PointCount() const { return points_.size(); }

  private:
    bool Reached(const eng::Transform& body) const;

    std::vector<eng::Vec3> points_;
    size_t next_ = 0;
    bool aimed_ = false;  // the turn towards points_[next_] is chosen
    eng::Quat aim_{1, 0, 0, 0};
};

}  // namespace longbar
