/*
 * Maps mesh names to figure functions, with an optional default behind them.
 */
#include "engine/render/gl/PoseRegistry.h"

namespace eng::gl {

void PoseRegistry::Register(std::string mesh, Figure figure) {
    figures_.insert_or_assign(std::move(mesh), std::move(figure));
}

const Figure* PoseRegistry::Find(std::string_view mesh) const {
    auto it = figures_.find(mesh);
    return it != figures_.end() ? &it->second : nullptr;
}

const Figure* PoseRegistry::FindOrDefault(std::string_view mesh) const {
    if (const Figure* f = Find(mesh)) return f;
    // An empty std::function tests false, so an unset default gives null.
    return default_ ? &default_ : nullptr;
}

}  // namespace eng::gl
