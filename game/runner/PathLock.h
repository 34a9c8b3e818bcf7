#pragma once
// The path lock: the runner is carried along a fixed list of points (the side
// bonus uses it), in physics time, with input and ground transitions off.
//
//   PlayerController::LockOnPath(nodes) { PathLock::LockOnPath(*this, std::move(nodes)); }
//
// The runner's kinematic flag, LockInput and IsDead are set at once, in the
// call, together with the placement on the first node and the first movement
// step; afterwards one step per physics step. At the end the runner faces +Z
// and steers from where it stands.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace longbar {

class PlayerController;

class PathLock {
  public:
    static constexpr float kSpeedFactor = 0.85f;
    static constexpr float kTurnDegreesPerSecond = 75;
    // A node within this distance of the runner counts as reached.
    static constexpr float kReachedDistance = 1;

    // Starts the routine on the runner; an empty list does nothing.
    static eng::RoutineHandle LockOnPath(PlayerController& runner,
                                         std::vector<eng::Vec3> PathNodes);
    static eng::Routine Run(PlayerController& runner, std::vector<eng::Vec3> PathNodes);
};

}  // namespace longbar
