#pragma once
// Procedural geometry, built once on the CPU: the engine's generic shapes,
// and the helpers a game's own mesh builders (MeshRegistry) are written
// with. Triangles are wound so that their geometric normal points outwards;
// the renderer's mirrored view then sees outward faces wound clockwise.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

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
    // Adds every triangle of `other`.
    void Append(const MeshData& other);
};

class MeshBuilder {
  public:
    // A unit cube centred on the origin.
    static MeshData Box(const Vec3& color = Vec3(1));
    // Along Y, centred on the origin.
    static MeshData Cylinder(int segments, float radius, float halfHeight, bool caps);
    // Radius 0.5, 2 high along Y.
    static MeshData Capsule(int segments);
    // Radius 0.5.
    static MeshData Sphere(int rings, int segments);
    // 10 x 10 in XZ, facing up.
    static MeshData Plane();
};

}  // namespace eng::gl
