#pragma once
// Registration of the sound-event kit's types. The clips the events name are
// the engine's (eng::RegisterAudioTypes), registered separately.

namespace eng {
class TypeRegistry;
}

namespace longbar {

// HyperAudioManager, HyperAudioEvent.
void RegisterServicesAudioTypes(eng::TypeRegistry& registry);

}  // namespace longbar
