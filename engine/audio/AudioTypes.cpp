/*
 * Registers the audio source component and the clip asset, the latter under the clip's own type
 * name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.RegisterComponent<AudioSource>();
    registry.RegisterAsset<AudioClip>(AudioClip::kTypeName);
}

}  // namespace eng
