#pragma once
// The finish landing: what a ground ray that hits a tile tagged "Finish" makes
// of the tile. The tile's FinishPart blinks and gives the win's multiplier
// (1 for a tile without one: an authoring slip still ends the run as a plain
// win, with an error naming the object). The runner stops, dances, shows the
// win panel and lets go of the stick without telling the stick-length
// listeners, so the camera keeps its framing while the runner dances; then it
// goes on as for any landing.

namespace eng {
class Collider;
}

namespace longbar {

class FinishPart;

class FinishLander {
  public:
    // Sets the tile blinking and returns the multiplier it is worth.
    int Land(eng::Collider& tile) const;

    // The tile's FinishPart, on the collider's object or above it.
    static FinishPart* TileOf(eng::Collider& tile);
};

}  // namespace longbar
