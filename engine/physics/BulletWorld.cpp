/*
 * Routes Bullet's kinematic velocity pass to the sync, once one is set.
 */
#include "engine/physics/BulletWorld.h"

#include "engine/physics/BodySync.h"

namespace eng {

void BulletWorld::saveKinematicState(btScalar timeStep) {
    if (sync_) sync_->SaveKinematicStates(timeStep);
}

}  // namespace eng
