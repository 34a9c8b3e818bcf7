/*
 * Static front for scene queries and gravity: each call looks up the current world and forwards to
 * it, so no world pointer is held between calls.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, TriggerQuery triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world the && stops here, and hit keeps whatever the caller had in it.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      TriggerQuery triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // This overload has no hit to fill, hence the null.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, TriggerQuery triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

Vec3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // A default-constructed PhysicsSettings supplies the fallback, (0, -9.81, 0).
    return w ? w->Gravity() : PhysicsSettings().gravity;
}

void Physics::SetGravity(const Vec3& gravity) {
    // Without a world the value is dropped, not kept for a later one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

}  // namespace eng
