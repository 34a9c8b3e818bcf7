#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// PooledMonobehaviour, Pool and ParticlePool, for scene and prefab files.
void RegisterPoolTypes(eng::TypeRegistry& registry);

}  // namespace longbar
