/*
 * Registers the physics components with the given TypeRegistry, one RegisterComponent call per
 * type; a further component type needs a line of its own to be registered here.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactLogger.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Rigidbody>();
    registry.RegisterComponent<BoxCollider>();
    registry.RegisterComponent<SphereCollider>();
    registry.RegisterComponent<CapsuleCollider>();
    registry.RegisterComponent<ContactLogger>();
}

}  // namespace eng
