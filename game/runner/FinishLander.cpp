#include "game/runner/FinishLander.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/course/FinishPart.h"

namespace longbar {

FinishPart* FinishLander::TileOf(eng::Collider& tile) {
    return tile.gameObject().GetComponentInParent<FinishPart>();
}

int FinishLander::Land(eng::Collider& tile) {
    multiplier_ = 1;
    if (FinishPart* part = TileOf(tile)) {
        part->Glow();
        multiplier_ = part->Index;
    }
    landed_ = true;
    return multiplier_;
}

}  // namespace longbar
