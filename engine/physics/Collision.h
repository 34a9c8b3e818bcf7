#pragma once
// What a collision callback receives.
//
// Normal convention: in every ContactPoint handed to a component, `normal`
// points from `otherCollider` toward `thisCollider`, i.e. the direction in
// which the other collider pushes this one. For a box resting on a floor the
// box sees +Y and the floor sees -Y. Normals within a tiny tolerance of a world
// axis are reported as exactly that axis, so rules that compare a normal with
// kVec3Right or its negation work on axis-aligned geometry.

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative while penetrating
};

struct Collision {
    // The other side of the contact.
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
    // Velocity of the other body minus this one's, at the step.
    Vec3 relativeVelocity{0, 0, 0};
    // Empty in OnCollisionExit. Reused between calls: copy what you keep.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace eng
