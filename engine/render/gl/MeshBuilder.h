#pragma once
// Procedural geometry for every MeshKind, built once on the CPU. Triangles
// are wound so that their geometric normal points outwards; the renderer's
// mirrored view then sees outward faces wound clockwise.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace eng::gl {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec3 color;  // multiplies the material colour: shades parts of one mesh
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Adds a triangle and fixes its winding to face `outward`.
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, const Vec3& outward);
    // Adds a flat quad a-b-c-d (in order around its edge).
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
              const Vec3& color = Vec3(1));
};

class MeshBuilder {
  public:
    static MeshData Build(MeshKind kind);
    static MeshData Box(const Vec3& color = Vec3(1));
    static MeshData Cylinder(int segments, float radius, float halfHeight, bool caps);
    static MeshData Capsule(int segments);
    static MeshData Sphere(int rings, int segments);
    static MeshData Saw();
    static MeshData Gem();
    static MeshData Plane();
};

}  // namespace eng::gl
