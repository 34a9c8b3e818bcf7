#include "game/look/GameMeshes.h"

#include <cmath>
#include <vector>

#include "engine/render/gl/MeshRegistry.h"

namespace longbar {

using eng::Quat;
using eng::Vec2;
using eng::Vec3;
using eng::gl::MeshBuilder;
using eng::gl::MeshData;
using eng::gl::Vertex;

namespace {
constexpr float kTau = 6.2831853f;
}

void GameMeshes::Register(eng::gl::MeshRegistry& meshes) {
    meshes.Register("Saw", Saw);
    meshes.Register("Gem", Gem);
    meshes.Register("Sparkle", Sparkle);
    meshes.Register("Popup", [] { return MeshData{}; }, {.showsLabel = true});
    meshes.Register("FinishTile", [] { return MeshBuilder::Box(); },
                    {.faceEdges = true, .showsLabel = true});
}

MeshData GameMeshes::Saw() {
    // A toothed disc in the XY plane with a dark hub, 0.1 thick: painted
    // warning colours inside, bare steel where it cuts, so from afar it reads
    // as a danger and up close the edge shows it turning.
    MeshData m;
    const int teeth = 16;
    const float halfZ = 0.05f;
    const float bodyR = 0.3f, bandR = 0.2f;
    const Vec3 steel(0.95f, 0.96f, 1.0f), hub(0.2f), warning(0.95f, 0.22f, 0.08f),
        band(1.0f, 0.82f, 0.1f);
    std::vector<Vec2> rim;
    for (int i = 0; i < teeth; ++i) {
        float a = kTau * static_cast<float>(i) / teeth;
        float b = kTau * (static_cast<float>(i) + 0.65f) / teeth;
        rim.emplace_back(std::cos(a) * 0.5f, std::sin(a) * 0.5f);    // tooth tip
        rim.emplace_back(std::cos(b) * 0.38f, std::sin(b) * 0.38f);  // notch
    }
    for (size_t i = 0; i < rim.size(); ++i) {
        Vec2 p = rim[i], q = rim[(i + 1) % rim.size()];
        // Each wedge: the painted body out to bodyR (a yellow band inside
        // it), then the steel out to the tooth.
        Vec2 pb = glm::normalize(p) * bodyR, qb = glm::normalize(q) * bodyR;
        Vec2 pi = glm::normalize(p) * bandR, qi = glm::normalize(q) * bandR;
        for (float side : {1.0f, -1.0f}) {
            Vec3 n(0, 0, side);
            const float z = side * halfZ;
            auto v = [&](Vec2 at, const Vec3& color) {
                return Vertex{{at, z}, n, at + 0.5f, color};
            };
            m.Triangle(v({0, 0}, warning), v(pi, warning), v(qi, warning), n);
            m.Triangle(v(pi, band), v(pb, band), v(qb, band), n);
            m.Triangle(v(pi, band), v(qb, band), v(qi, band), n);
            m.Triangle(v(pb, steel), v(p, steel), v(q, steel), n);
            m.Triangle(v(pb, steel), v(q, steel), v(qb, steel), n);
        }
        Vec3 edgeN = glm::normalize(Vec3(q.y - p.y, p.x - q.x, 0));
        if (glm::dot(edgeN, Vec3(p + q, 0)) < 0) edgeN = -edgeN;
        m.Quad({p, -halfZ}, {q, -halfZ}, {q, halfZ}, {p, halfZ}, edgeN, steel * 0.8f);
    }
    // The hub stands proud of both faces.
    MeshData h = MeshBuilder::Cylinder(16, 0.12f, halfZ * 1.6f, true);
    Quat toZ = eng::QuatAngleAxis(90, {1, 0, 0});
    for (Vertex& v : h.vertices) {
        v.position = toZ * v.position;
        v.normal = toZ * v.normal;
        v.color = hub;
    }
    m.Append(h);
    return m;
}

MeshData GameMeshes::Sparkle() {
    // Three thin diamonds crossed at right angles: a four-pointed star from
    // any side, drawn as an added glow.
    MeshData m;
    const float r = 0.5f, w = 0.07f;
    const Vec3 white(1);
    auto blade = [&](const Vec3& along, const Vec3& across, const Vec3& normal) {
        const Vec3 tip = along * r, side = across * w;
        m.Triangle({Vec3(0), normal, {0.5f, 0.5f}, white}, {tip, normal, {1, 0.5f}, white},
                   {side, normal, {0.5f, 1}, white}, normal);
        m.Triangle({Vec3(0), normal, {0.5f, 0.5f}, white}, {side, normal, {0.5f, 1}, white},
                   {-tip, normal, {0, 0.5f}, white}, normal);
        m.Triangle({Vec3(0), normal, {0.5f, 0.5f}, white}, {-tip, normal, {0, 0.5f}, white},
                   {-side, normal, {0.5f, 0}, white}, normal);
        m.Triangle({Vec3(0), normal, {0.5f, 0.5f}, white}, {-side, normal, {0.5f, 0}, white},
                   {tip, normal, {1, 0.5f}, white}, normal);
    };
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    blade(x, y, z);  // the star seen from the front
    blade(y, x, z);
    blade(x, z, y);  // and from above
    blade(z, x, y);
    blade(y, z, x);  // and from the side
    blade(z, y, x);
    return m;
}

MeshData GameMeshes::Gem() {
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

}  // namespace longbar
