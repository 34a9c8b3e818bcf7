/*
 * Moves a body through a list of points. Begin puts it on the first and targets the second; each
 * Step then skips the points already in reach and moves and turns the body once.
 */
#include "game/runner/PathLock.h"

#include "engine/core/Transform.h"

namespace longbar {

void PathLock::Begin(std::vector<eng::Vec3> points, eng::Transform& body) {
    points_ = std::move(points);
    next_ = 1;
    aimed_ = false;
    if (!points_.empty()) body.SetPosition(points_[0]);
}

bool PathLock::Reached(const eng::Transform& body) const {
    const eng::Vec3 toPoint = points_[next_] - body.Position();
    return glm::dot(toPoint, toPoint) <= kReachedDistance * kReachedDistance;
}

bool PathLock::Step(eng::Transform& body, float speed, float step) {
    while (next_ < points_.size()) {
        if (Reached(body)) {
            ++next_;
            aimed_ = false;
            continue;
        }
        const eng::Vec3 point = points_[next_];
        if (!aimed_) {
            // Chosen once per point and then kept. Reached has just failed, so the difference is
            // longer than kReachedDistance and can be normalized.
            aim_ = eng::QuatLookRotation(glm::normalize(point - body.Position()), eng::kVec3Up);
            aimed_ = true;
        }
        body.SetPositionAndRotation(
            eng::MoveTowards(body.Position(), point, speed * step),
            eng::QuatRotateTowards(body.Rotation(), aim_, kTurnDegreesPerSecond * step));
        return true;
    }
    return false;
}

}  // namespace longbar
