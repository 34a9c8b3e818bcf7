/*
 * Builds triangle lists on the CPU for simple shapes. The shape builders pass corners to
 * MeshData::Triangle, directly or through Quad, and it stores them and picks the winding from an
 * outward direction, so a builder need not care about corner order within a triangle. Corners are
 * not shared between triangles, which lets neighbouring faces differ in normal and uv.
 */
#include "engine/render/gl/MeshBuilder.h"

#include <cmath>

namespace eng::gl {

namespace {
constexpr float kTau = 6.2831853f;
}

// The cross product gives the normal of the order a, b, c; if it points against `outward`, the
// last two indices swap. With 6 vertices stored, the triangle becomes 6, 7, 8 or 6, 8, 7. A
// triangle without area gives 0 and keeps its order.
void MeshData::Triangle(const Vertex& a, const Vertex& b, const Vertex& c, const Vec3& outward) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(n, outward) >= 0) {
        indices.insert(indices.end(), {base, base + 1, base + 2});
    } else {
        indices.insert(indices.end(), {base, base + 2, base + 1});
    }
}

// Splits along the diagonal a-c, so the four corners must be given in order round the edge. The uv
// runs 0 to 1 from a to b and from a to d.
void MeshData::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                    const Vec3& color) {
    Vertex va{a, normal, {0, 0}, color};
    Vertex vb{b, normal, {1, 0}, color};
    Vertex vc{c, normal, {1, 1}, color};
    Vertex vd{d, normal, {0, 1}, color};
    Triangle(va, vb, vc, normal);
    Triangle(va, vc, vd, normal);
}

// The copied indices count from the start of `other`, so they are shifted by the vertices already
// here: after 9 vertices, index 2 becomes 11.
void MeshData::Append(const MeshData& other) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData MeshBuilder::Box(const Vec3& color) {
    MeshData m;
    const float h = 0.5f;
    // Sides a touch darker than the top so silhouettes read even in flat light.
    m.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0}, color);
    // Corner order sets the uv, and the world shader relies on it: u runs along x on the top,
    // bottom and z ends and along z on the x sides, and on the upright faces v rises from 0 at the
    // bottom to 1 at the top.
    m.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0}, color);
    m.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0}, color);
    m.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0}, color);
    m.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1}, color);
    m.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1}, color);
    return m;
}

// One pass per segment adds two side triangles and, with caps, one wedge of each end. Zero
// segments give an empty mesh. The last segment ends at u = 1 with vertices of its own, so the
// texture does not run backwards at the seam.
MeshData MeshBuilder::Cylinder(int segments, float radius, float halfHeight, bool caps) {
    MeshData m;
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 n0(std::cos(a0), 0, std::sin(a0));
        Vec3 n1(std::cos(a1), 0, std::sin(a1));
        float u0 = static_cast<float>(i) / static_cast<float>(segments);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // v runs along the bar, so a scrolling texture moves along its length.
        Vertex b0{n0 * radius + Vec3(0, -halfHeight, 0), n0, {u0, 0}, Vec3(1)};
        Vertex b1{n1 * radius + Vec3(0, -halfHeight, 0), n1, {u1, 0}, Vec3(1)};
        Vertex t0{n0 * radius + Vec3(0, halfHeight, 0), n0, {u0, 1}, Vec3(1)};
        Vertex t1{n1 * radius + Vec3(0, halfHeight, 0), n1, {u1, 1}, Vec3(1)};
        // The direction through the middle of the segment. With 4 segments the first has normals
        // (1, 0, 0) and (0, 0, 1), so `out` is (0.5, 0, 0.5); b0, b1, t1 faces inwards against it
        // and Triangle swaps it.
        Vec3 out = (n0 + n1) * 0.5f;
        m.Triangle(b0, b1, t1, out);
        m.Triangle(b0, t1, t0, out);
        if (caps) {
            Vec3 up(0, 1, 0);
            m.Triangle({{0, halfHeight, 0}, up, {0.5f, 0.5f}, Vec3(1)},
                       {t0.position, up, {0.5f, 0.5f}, Vec3(1)},
                       {t1.position, up, {0.5f, 0.5f}, Vec3(1)}, up);
            m.Triangle({{0, -halfHeight, 0}, -up, {0.5f, 0.5f}, Vec3(1)},
                       {b0.position, -up, {0.5f, 0.5f}, Vec3(1)},
                       {b1.position, -up, {0.5f, 0.5f}, Vec3(1)}, -up);
        }
    }
    return m;
}

MeshData MeshBuilder::Sphere(int rings, int segments) {
    MeshData m;
    auto point = [](float theta, float phi) {
        return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                    std::sin(theta) * std::sin(phi));
    };
    // Rings go from the top pole down. A point on the unit sphere is its own normal, and half of
    // it is the position.
    for (int r = 0; r < rings; ++r) {
        float t0 = 3.1415926f * static_cast<float>(r) / static_cast<float>(rings);
        float t1 = 3.1415926f * static_cast<float>(r + 1) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            float p0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
            float p1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
            Vec3 a = point(t0, p0), b = point(t0, p1), c = point(t1, p1), d = point(t1, p0);
            Vec2 uv(static_cast<float>(s) / static_cast<float>(segments),
                    1 - static_cast<float>(r) / static_cast<float>(rings));
            Vertex va{a * 0.5f, a, uv, Vec3(1)}, vb{b * 0.5f, b, uv, Vec3(1)};
            Vertex vc{c * 0.5f, c, uv, Vec3(1)}, vd{d * 0.5f, d, uv, Vec3(1)};
            Vec3 out = glm::normalize(a + b + c + d);
            // In the first ring a and b meet at the pole, and in the last c and d do, so one
            // triangle of the patch would have no area. 14 rings of 24 segments leave 624
            // triangles.
            if (r > 0) m.Triangle(va, vb, vc, out);
            if (r < rings - 1) m.Triangle(va, vc, vd, out);
        }
    }
    return m;
}

MeshData MeshBuilder::Capsule(int segments) {
    // Body from -0.5 to 0.5 plus two half spheres: 2 high, radius 0.5.
    MeshData m = Cylinder(segments, 0.5f, 0.5f, false);
    MeshData s = Sphere(12, segments);
    // Moves the poles from 0.5 to 1 and from -0.5 to -1. A plain shift leaves the normals right.
    for (Vertex& v : s.vertices) v.position.y += v.position.y >= 0 ? 0.5f : -0.5f;
    m.Append(s);
    return m;
}

MeshData MeshBuilder::Plane() {
    MeshData m;
    Vec3 n(0, 1, 0);
    m.Triangle({{-5, 0, -5}, n, {0, 0}, Vec3(1)}, {{5, 0, -5}, n, {1, 0}, Vec3(1)},
               {{5, 0, 5}, n, {1, 1}, Vec3(1)}, n);
    m.Triangle({{-5, 0, -5}, n, {0, 0}, Vec3(1)}, {{5, 0, 5}, n, {1, 1}, Vec3(1)},
               {{-5, 0, 5}, n, {0, 1}, Vec3(1)}, n);
    return m;
}

}  // namespace eng::gl
