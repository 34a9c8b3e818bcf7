#pragma once
// The components of the game's looks that scenes and prefabs name: the
// effects that answer the player, the motion of readable pieces and the boot
// splash. Registered with the game's types.

namespace eng {
class TypeRegistry;
}

namespace longbar {

void RegisterLookTypes(eng::TypeRegistry& registry);

}  // namespace longbar
