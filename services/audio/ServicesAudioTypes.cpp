/*
 * Registers the sound manager as a component and the sound event as an asset, the latter under its
 * own kTypeName.
 */
#include "services/audio/ServicesAudioTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/audio/HyperAudioEvent.h"
#include "services/audio/HyperAudioManager.h"

namespace longbar {

void RegisterServicesAudioTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<HyperAudioManager>();
    registry.RegisterAsset<HyperAudioEvent>(HyperAudioEvent::kTypeName);
}

}  // namespace longbar
