#pragma once
namespace eng {

class TypeRegistry;

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and ContactLogger.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace eng
