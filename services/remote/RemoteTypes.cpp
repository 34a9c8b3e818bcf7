/*
 * Registers the manager as a component and the concrete remote values as assets.
 */
#include "services/remote/RemoteTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/remote/Difficulty_Remote.h"
#include "services/remote/FirebaseManager.h"
#include "services/remote/RemoteInteger.h"

namespace longbar {

void RegisterRemoteTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<FirebaseManager>();
    // TypeName() returns this same constant, so registered and reported names stay equal.
    registry.RegisterAsset<RemoteInteger>(RemoteInteger::kTypeName);
    registry.RegisterAsset<Difficulty_Remote>(Difficulty_Remote::kTypeName);
}

}  // namespace longbar
