#pragma once
// Bullet's dynamics world with its per-step pass over every collision object
// for kinematic velocities replaced by one over the bodies the sync knows: a
// level's static colliders far outnumber its bodies. Each body's velocity is
// worked out as Bullet's pass does it, so the order makes no difference.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace eng {

class BodySync;

class BulletWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The bodies whose kinematic motion the step turns into velocities.
    void SetBodies(const BodySync* sync) { sync_ = sync; }

  protected:
    void saveKinematicState(btScalar timeStep) override;

  private:
    const BodySync* sync_ = nullptr;
};

}  // namespace eng
