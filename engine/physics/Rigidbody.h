#pragma once
// A body simulated by the physics world. Its own colliders and those of its
// children (down to the next Rigidbody) form its shape. A dynamic body is
// moved by the simulation and written back to its transform after each step;
// a kinematic body follows its transform (or MovePosition) and pushes dynamic
// bodies without being pushed. Moving the transform of a dynamic body by code
// teleports it and keeps its velocity.
//
// The authored fields may be changed at any time; the change applies before
// the next physics step. Velocities and forces apply at once when the body is
// in a world, otherwise when it joins one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyProxy.h"
#include "engine/physics/Collider.h"

namespace eng {

// Bit flags for Rigidbody::constraints; freezes are along and about world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode {
    Force,           // mass * distance / time^2, over the next step
    Acceleration,    // distance / time^2, over the next step, mass ignored
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, mass ignored
};

class Rigidbody final : public Component {
    LB_COMPONENT(Rigidbody)

  public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody();
    ~Rigidbody() override;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Where the body will be at the next step; for a kinematic body the
    // simulation sees the move as motion, so it pushes what is in the way.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    Vec3 Position() const;
    Quat Rotation() const;

    // The colliders that make up its shape, in compound child order.
    const std::vector<Collider*>& CompoundColliders() const { return proxy_.Children(); }

    // The Bullet side, which the physics world drives.
    BodyProxy& Proxy() { return proxy_; }
    const BodyProxy& Proxy() const { return proxy_; }

  private:
    BodyProxy proxy_;
};

}  // namespace eng
