#pragma once
// Scene queries and world settings on the current engine's PhysicsWorld.
// Without a world every query misses.

#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // of the surface hit, facing the ray's origin side
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

enum class TriggerQuery { Skip, Include };

class Physics {
  public:
    static constexpr int kAllLayers = -1;

    // The nearest hit along the ray within maxDistance on the layers of
    // layerMask. Colliders that contain the origin are not hit.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, int layerMask = kAllLayers,
                        TriggerQuery triggers = TriggerQuery::Skip);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                        int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Skip);
    // A sphere swept along the ray; the nearest collider it touches.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = 1e30f, int layerMask = kAllLayers,
                           TriggerQuery triggers = TriggerQuery::Skip);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
};

}  // namespace eng
