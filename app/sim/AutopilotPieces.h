#pragma once
// What the autopilot makes of the course pieces that move or move the
// runner, as a player who watches them would:
//
// - a sliding obstacle is seen where it will be while the runner passes its
//   row: its motion is followed ahead (both ways of its ping-pong) over the
//   time the runner's body and stick take to cross it, and the piece's box
//   covers every place it takes then. The lane choice then goes round it or
//   through where it will not be. One that has stopped stays where it is.
// - a portal's entrance is a way on: its lane is shown as ground from the
//   entrance on, so where the course beyond it is a gap, the only lane with
//   a floor is the one through the portal.
// - a portal jump moves the runner between frames; the drags the autopilot
//   counted before it no longer say where the runner is, so it starts again
//   from where the runner came out.
//
// A level without these pieces is left exactly as it was seen.

#include <vector>

#include "app/sim/Autopilot.h"
#include "engine/core/Object.h"

namespace longbar {
class MovingObstacle;
class Teleport;
}  // namespace longbar

namespace longbar::sim {

class AutopilotPieces {
  public:
    // Changes and adds to the pieces of one look at the course.
    void Amend(eng::Engine& engine, const PlayerController& runner,
               std::vector<Autopilot::Piece>& pieces);
    // True once per jump of the runner along the course between two looks.
    bool Jumped(const PlayerController& runner);

  private:
    void Collect(eng::GameObject& object);
    void Predict(const PlayerController& runner, const MovingObstacle& obstacle,
                 Autopilot::Piece& piece) const;

    int scene_ = -1;
    const PlayerController* runner_ = nullptr;
    std::vector<eng::Ref<MovingObstacle>> obstacles_;
    std::vector<eng::Ref<Teleport>> portals_;
    bool lastKnown_ = false;
    eng::Vec3 last_{0, 0, 0};
};

}  // namespace longbar::sim
