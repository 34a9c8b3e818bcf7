#pragma once
// The finish landing: the part of the runner's landing that ends a level as
// won when the ground ray hits a tile tagged "Finish". The runner's landing
// calls it first and then goes on as for any landing (pulse, limits, snap,
// freeze, effect, Land_SF):
//
//   void PlayerController::FinishLanding(eng::Collider& tile) {
//       longbar::FinishLander::Land(*this, tile);
//   }
//
// The stick is dropped without telling the stick-length listeners, so the
// camera keeps its framing while the runner dances.

namespace eng {
class Collider;
}

namespace longbar {

class FinishPart;
class PlayerController;

class FinishLander {
  public:
    // Returns the multiplier passed to the win panel (1 for a tile without a
    // FinishPart: an authoring slip still ends the run as a plain win).
    static int Land(PlayerController& runner, eng::Collider& tile);
    // The tile's FinishPart, on the collider's object or above it.
    static FinishPart* TileOf(eng::Collider& tile);
};

}  // namespace longbar
