#pragma once
// A procedural mesh drawn with the renderer's materials. The mesh is named in
// scene data ("mesh": "Saw"); the drawing code builds each kind once.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"

namespace eng {

enum class MeshKind {
    Box,         // unit cube centred on the origin
    Cylinder,    // radius 0.5, height 2 along Y (a bar of length 2 at scale 1)
    Capsule,     // radius 0.5, height 2 along Y
    Sphere,      // radius 0.5
    Saw,         // a toothed disc of radius 0.5 in the XY plane, 0.1 thick
    Gem,         // a cut stone 1 high
    FinishTile,  // a unit tile whose top face shows `label`
    Plane,       // 10 x 10 in XZ, facing up
    Character,   // the box-limbed runner figure, 1.8 high, feet at the origin
};

// Null-free parse: unknown names give Box and false.
bool ParseMeshKind(std::string_view name, MeshKind& out);
std::string_view MeshKindName(MeshKind kind);

class MeshRenderer final : public Renderer {
    LB_COMPONENT(MeshRenderer)

  public:
    std::string mesh = "Box";
    // Text on a finish tile's top face ("X5"); ignored by other kinds.
    std::string label;

    void Visit(FieldVisitor& v) override;
    MeshKind Kind() const;
    void SetMesh(MeshKind kind);

  private:
    mutable std::string parsedName_;
    mutable MeshKind kind_ = MeshKind::Box;
    mutable bool parsed_ = false;
};

}  // namespace eng
