/*
 * Registers the pooling behaviours as components by type alone; no name is passed here, unlike the
 * remote asset types.
 */
#include "services/pool/PoolTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/pool/ParticlePool.h"
#include "services/pool/Pool.h"

namespace longbar {

void RegisterPoolTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<PooledMonobehaviour>();
    registry.RegisterComponent<Pool>();
    registry.RegisterComponent<ParticlePool>();
}

}  // namespace longbar
