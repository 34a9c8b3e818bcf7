#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// Every component type of the game, for scene and prefab files. Also
// registers the pool types the game's templates use.
void RegisterGameTypes(eng::TypeRegistry& registry);

}  // namespace longbar
