#pragma once
// Registration of the audio module's component and asset types.

namespace eng {

class TypeRegistry;

// AudioSource, AudioClip.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace eng
