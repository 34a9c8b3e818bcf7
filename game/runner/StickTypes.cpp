/*
 * Registers the four component types of the course pieces, one call for each; another such piece
 * needs its own line here.
 */
#include "game/runner/StickTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/runner/Magnet.h"
#include "game/runner/Rail.h"
#include "game/runner/Saw.h"
#include "game/runner/Stick.h"

namespace longbar {

void RegisterStickTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<Rail>();
    registry.RegisterComponent<Saw>();
    registry.RegisterComponent<Stick>();
    registry.RegisterComponent<Magnet>();
}

}  // namespace longbar
