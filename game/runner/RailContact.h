#pragma once
// One rail touched by the stick in a physics step: the first contact point
// reported for it, the rail's own forward axis and its name.

#include <string>

#include "engine/core/Math.h"

namespace longbar {

struct RailContact {
    eng::Vec3 point{0, 0, 0};
    eng::Vec3 normal{0, 0, 0};
    std::string Name;

    RailContact() = default;
    RailContact(const eng::Vec3& contactPoint, const eng::Vec3& railAxis, std::string railName)
        : point(contactPoint), normal(railAxis), Name(std::move(railName)) {}
};

}  // namespace longbar
