/*
 * Translates between layer names and indices through the current world's settings, looked up on
 * each call, and folds names into bit masks.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
// The names of the current engine's world; with none, only "Default".
const PhysicsSettings& Layers() {
    // Static because LayerToName hands out a view into these names, which must outlive the call.
    static const PhysicsSettings unnamed;
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Settings() : unnamed;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    return Layers().NameToLayer(name);
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Layers().LayerName(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Layers 0 and 8 give 0x101.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace eng
