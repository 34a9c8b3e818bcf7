/*
 * Registers the four course components in the registry it is given; RegisterGameTypes calls it
 * while registering the whole game.
 */
#include "game/course/CourseTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/course/CollidersMassager.h"
#include "game/course/MovingObstacle.h"
#include "game/course/Teleport.h"
#include "game/course/Treadmill.h"

namespace longbar {

void RegisterCourseTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<MovingObstacle>();
    registry.RegisterComponent<Treadmill>();
    registry.RegisterComponent<Teleport>();
    registry.RegisterComponent<CollidersMassager>();
}

}  // namespace longbar
