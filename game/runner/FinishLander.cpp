#include "game/runner/FinishLander.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/course/FinishPart.h"

namespace longbar {

FinishPart* FinishLander::TileOf(eng::Collider& tile) {
    return tile.gameObject().GetComponentInParent<FinishPart>();
}

int FinishLander::Land(eng::Collider& tile) const {
    FinishPart* part = TileOf(tile);
    if (!part) return 1;
    part->Glow();
    return part->Index;
}

}  // namespace longbar
