#include "engine/render/MeshRenderer.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr std::array<std::pair<std::string_view, MeshKind>, 9> kMeshNames{{
    {"Box", MeshKind::Box},
    {"Cylinder", MeshKind::Cylinder},
    {"Capsule", MeshKind::Capsule},
    {"Sphere", MeshKind::Sphere},
    {"Saw", MeshKind::Saw},
    {"Gem", MeshKind::Gem},
    {"FinishTile", MeshKind::FinishTile},
    {"Plane", MeshKind::Plane},
    {"Character", MeshKind::Character},
}};
}  // namespace

bool ParseMeshKind(std::string_view name, MeshKind& out) {
    for (const auto& [text, kind] : kMeshNames) {
        if (text == name) {
            out = kind;
            return true;
        }
    }
    out = MeshKind::Box;
    return false;
}

std::string_view MeshKindName(MeshKind kind) {
    for (const auto& [text, k] : kMeshNames) {
        if (k == kind) return text;
    }
    return "Box";
}

void MeshRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("mesh", mesh);
    v.Field("label", label);
}

MeshKind MeshRenderer::Kind() const {
    // Parsed again only when the name changed, so the per-frame cost is one
    // string compare.
    if (!parsed_ || parsedName_ != mesh) {
        if (!ParseMeshKind(mesh, kind_)) {
            Log::Warning("MeshRenderer: unknown mesh '" + mesh + "', drawn as a box");
        }
        parsedName_ = mesh;
        parsed_ = true;
    }
    return kind_;
}

void MeshRenderer::SetMesh(MeshKind kind) {
    mesh = std::string(MeshKindName(kind));
}

}  // namespace eng
