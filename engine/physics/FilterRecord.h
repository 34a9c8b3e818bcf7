#pragma once
// What Bullet's callbacks read through the user pointer of a collision object:
// the layer filter of the pair and the way back to the components. Static
// colliders and triggers stand in the world with a record of their own; a
// body's solid colliders share the record of its compound.

#include <cstdint>

namespace eng {

class Collider;
class Rigidbody;

struct FilterRecord {
    uint32_t layerBits = 0;    // layers of the colliders behind the object
    uint32_t collideMask = 0;  // layers they collide with
    Rigidbody* body = nullptr;
    Collider* collider = nullptr;  // null for a body's compound
    bool dynamic = false;          // a non-kinematic body
    bool trigger = false;
};

}  // namespace eng
