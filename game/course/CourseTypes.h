#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// The pieces a level designer places along the course: moving obstacles,
// treadmills, teleports and relays.
void RegisterCourseTypes(eng::TypeRegistry& registry);

}  // namespace longbar
