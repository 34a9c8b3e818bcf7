#include "game/runner/FinishLander.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/JsonFieldWriter.h"
#include "game/course/FinishPart.h"

namespace longbar {

FinishPart* FinishLander::TileOf(eng::Collider& tile) {
    return tile.gameObject().GetComponentInParent<FinishPart>();
}

int FinishLander::Land(eng::Collider& tile) const {
    FinishPart* part = TileOf(tile);
    if (!part) {
        // Still a win, so a slip in the course data never traps the player;
        // said loudly so the level gets mended.
        eng::Log::Error("finish collider \"" + eng::JsonFieldWriter::PathOf(tile.gameObject()) +
                        "\" has no FinishPart: won with multiplier 1");
        return 1;
    }
    part->Glow();
    return part->Index;
}

}  // namespace longbar
