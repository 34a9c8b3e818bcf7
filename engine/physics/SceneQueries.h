#pragma once
// The part of the physics world that answers queries: rays and sphere casts
// against what was last pushed to Bullet (see PhysicsWorld::SyncTransforms).
// Rays take boxes from an exact test of their own, since Bullet rounds a
// box's edges by its margin; both halves share one walk of the broadphase.

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionWorld;

namespace eng {

class SceneQueries {
  public:
    SceneQueries(btCollisionWorld& world, btBroadphaseInterface& broadphase);

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                 TriggerQuery triggers, RaycastHit* hit) const;
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    int layerMask, TriggerQuery triggers, RaycastHit* hit) const;

  private:
    btCollisionWorld& world_;
    btBroadphaseInterface& broadphase_;
};

}  // namespace eng
