/*
 * Keeps a list of named mesh builders, found by linear search. Register replaces or appends and
 * nothing is removed, so an index from Find stays valid.
 */
#include "engine/render/gl/MeshRegistry.h"

namespace eng::gl {

MeshRegistry::MeshRegistry() {
    // Has to be registered first, because kBox is fixed at 0.
    Register("Box", [] { return MeshBuilder::Box(); }, {.faceEdges = true});
    Register("Cylinder", [] { return MeshBuilder::Cylinder(24, 0.5f, 1.0f, true); });
    Register("Capsule", [] { return MeshBuilder::Capsule(20); });
    Register("Sphere", [] { return MeshBuilder::Sphere(14, 24); });
    Register("Plane", [] { return MeshBuilder::Plane(); });
}

void MeshRegistry::Register(std::string name, Builder build, MeshStyle style) {
    // Raised for a replacement too, since the index alone would not show it.
    ++version_;
    for (Entry& e : entries_) {
        if (e.name == name) {
            e.build = std::move(build);
            e.style = style;
            return;
        }
    }
    entries_.push_back({std::move(name), std::move(build), style});
}

int MeshRegistry::Find(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace eng::gl
