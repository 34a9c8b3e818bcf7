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
//   from where the runner came out. A side bonus's path moves it too.
// - a side bonus's button is a prize for the body (the stick does not press
//   it) until it has been pressed. The autopilot cannot tell how the ad will
//   end, so it always presses: an ad that pays carries the runner along the
//   bonus's path and back onto the road, one that does not leaves it running.
// - a chest is a prize for the body until it is taken.
//
// A level without these pieces is left exactly as it was seen.

#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "app/sim/Autopilot.h"
#include "engine/core/Object.h"

namespace eng {
class Component;
}  // namespace eng

namespace longbar {
class Chest;
class MovingObstacle;
class SideBonus;
class Teleport;
}  // namespace longbar

namespace longbar::sim {

class AutopilotPieces {
  public:
    // Changes and adds to the pieces of one look at the course. Returns the
    // first piece it may have changed (the pieces' count when it changed
    // none); those it adds come after that.
    size_t Amend(eng::Engine& engine, const PlayerController& runner,
                 std::vector<Autopilot::Piece>& pieces);
    // True once per jump of the runner along the course between two looks.
    bool Jumped(const PlayerController& runner);

  private:
    void Collect(eng::GameObject& object);
    // Which of the pieces below a component of this dynamic type is, kept per
    // type once its first component was asked.
    enum : unsigned { kObstacle = 1, kPortal = 2, kBonus = 4, kChest = 8 };
    unsigned KindsOf(const eng::Component& component);
    // A prize over a trigger box, low enough that only the body reaches it.
    static void AddBodyPrize(const eng::GameObject& volume, std::vector<Autopilot::Piece>& pieces);
    void Predict(const PlayerController& runner, const MovingObstacle& obstacle,
                 Autopilot::Piece& piece) const;

    int scene_ = -1;
    const PlayerController* runner_ = nullptr;
    std::vector<eng::Ref<MovingObstacle>> obstacles_;
    std::vector<eng::Ref<Teleport>> portals_;
    std::vector<eng::Ref<SideBonus>> bonuses_;
    std::vector<eng::Ref<Chest>> chests_;
    std::unordered_map<const std::type_info*, unsigned> kinds_;
    bool lastKnown_ = false;
    eng::Vec3 last_{0, 0, 0};
};

}  // namespace longbar::sim
