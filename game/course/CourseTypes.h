#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// The pieces a level designer places along the course: moving obstacles,
// treadmills, teleports, relays, side bonuses and chests.
void RegisterCourseTypes(eng::TypeRegistry& registry);

}  // namespace longbar
