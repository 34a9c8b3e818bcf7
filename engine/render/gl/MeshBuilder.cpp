#include "engine/render/gl/MeshBuilder.h"

#include <cmath>

namespace eng::gl {

namespace {
constexpr float kTau = 6.2831853f;
}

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

void MeshData::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                    const Vec3& color) {
    Vertex va{a, normal, {0, 0}, color};
    Vertex vb{b, normal, {1, 0}, color};
    Vertex vc{c, normal, {1, 1}, color};
    Vertex vd{d, normal, {0, 1}, color};
    Triangle(va, vb, vc, normal);
    Triangle(va, vc, vd, normal);
}

MeshData MeshBuilder::Box(const Vec3& color) {
    MeshData m;
    const float h = 0.5f;
    // Sides a touch darker than the top so silhouettes read even in flat light.
    m.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0}, color);
    m.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0}, color);
    m.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0}, color);
    m.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0}, color);
    m.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1}, color);
    m.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1}, color);
    return m;
}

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
    for (Vertex v : s.vertices) {
        v.position.y += v.position.y >= 0 ? 0.5f : -0.5f;
        m.vertices.push_back(v);
    }
    auto base = static_cast<uint32_t>(m.vertices.size() - s.vertices.size());
    for (uint32_t i : s.indices) m.indices.push_back(base + i);
    return m;
}

MeshData MeshBuilder::Saw() {
    // A toothed steel disc in the XY plane with a dark hub, 0.1 thick.
    MeshData m;
    const int teeth = 16;
    const float halfZ = 0.05f;
    const Vec3 steel(1), hub(0.35f);
    std::vector<Vec2> rim;
    for (int i = 0; i < teeth; ++i) {
        float a = kTau * static_cast<float>(i) / teeth;
        float b = kTau * (static_cast<float>(i) + 0.65f) / teeth;
        rim.emplace_back(std::cos(a) * 0.5f, std::sin(a) * 0.5f);    // tooth tip
        rim.emplace_back(std::cos(b) * 0.38f, std::sin(b) * 0.38f);  // notch
    }
    for (size_t i = 0; i < rim.size(); ++i) {
        Vec2 p = rim[i], q = rim[(i + 1) % rim.size()];
        for (float side : {1.0f, -1.0f}) {
            Vec3 n(0, 0, side);
            m.Triangle({{0, 0, side * halfZ}, n, {0.5f, 0.5f}, steel},
                       {{p, side * halfZ}, n, p + 0.5f, steel},
                       {{q, side * halfZ}, n, q + 0.5f, steel}, n);
        }
        Vec3 edgeN = glm::normalize(Vec3(q.y - p.y, p.x - q.x, 0));
        if (glm::dot(edgeN, Vec3(p + q, 0)) < 0) edgeN = -edgeN;
        m.Quad({p, -halfZ}, {q, -halfZ}, {q, halfZ}, {p, halfZ}, edgeN, steel * 0.8f);
    }
    // The hub stands proud of both faces.
    MeshData h = Cylinder(16, 0.12f, halfZ * 1.6f, true);
    Quat toZ = QuatAngleAxis(90, {1, 0, 0});
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vertex v : h.vertices) {
        v.position = toZ * v.position;
        v.normal = toZ * v.normal;
        v.color = hub;
        m.vertices.push_back(v);
    }
    for (uint32_t i : h.indices) m.indices.push_back(base + i);
    return m;
}

MeshData MeshBuilder::Gem() {
    // A brilliant-style cut: a flat table, a short crown and a deep pavilion,
    // flat shaded so every facet catches the light differently.
    MeshData m;
    const int sides = 8;
    const float girdleY = 0.15f, tableY = 0.4f, tipY = -0.6f;
    const float girdleR = 0.5f, tableR = 0.28f;
    auto ring = [&](float r, float y, int i, float twist) {
        float a = kTau * (static_cast<float>(i) + twist) / sides;
        return Vec3(std::cos(a) * r, y, std::sin(a) * r);
    };
    auto facet = [&](Vec3 a, Vec3 b, Vec3 c, float shade) {
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        Vec3 centre = (a + b + c) / 3.0f;
        if (glm::dot(n, centre - Vec3(0, -0.1f, 0)) < 0) n = -n;
        m.Triangle({a, n, {0, 0}, Vec3(shade)}, {b, n, {1, 0}, Vec3(shade)},
                   {c, n, {0.5f, 1}, Vec3(shade)}, n);
    };
    for (int i = 0; i < sides; ++i) {
        Vec3 g0 = ring(girdleR, girdleY, i, 0), g1 = ring(girdleR, girdleY, i + 1, 0);
        Vec3 t0 = ring(tableR, tableY, i, 0.5f), tm = ring(tableR, tableY, i - 1, 0.5f);
        facet(g0, g1, t0, 1.0f);
        facet(g0, t0, tm, 0.9f);
        facet({0, tableY, 0}, t0, tm, 1.15f);
        facet(g0, g1, {0, tipY, 0}, (i % 2) ? 0.75f : 0.9f);
    }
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

MeshData MeshBuilder::Build(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
        case MeshKind::FinishTile:
        case MeshKind::Character:  // drawn from boxes; the mesh is the limb
            return Box();
        case MeshKind::Cylinder:
            return Cylinder(24, 0.5f, 1.0f, true);
        case MeshKind::Capsule:
            return Capsule(20);
        case MeshKind::Sphere:
            return Sphere(14, 24);
        case MeshKind::Saw:
            return Saw();
        case MeshKind::Gem:
            return Gem();
        case MeshKind::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace eng::gl
