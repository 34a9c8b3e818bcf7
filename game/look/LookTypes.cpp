/*
 * Enters four look components in the engine's type registry with one call; another component needs
 * its header included here and its own RegisterComponent line.
 */
#include "game/look/LookTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/look/BootSplash.h"
#include "game/look/LookMotion.h"
#include "game/look/PopupLabel.h"
#include "game/look/RunEffects.h"

namespace longbar {

void RegisterLookTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<RunEffects>();
    registry.RegisterComponent<PopupLabel>();
    registry.RegisterComponent<LookMotion>();
    registry.RegisterComponent<BootSplash>();
}

}  // namespace longbar
