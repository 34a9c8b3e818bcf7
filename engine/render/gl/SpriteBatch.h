#pragma once
// Triangles of coloured, shaped sprites gathered on the CPU and drawn in one
// call: screen widgets and text, and in the world particles, trails, the
// blob shadow and mesh labels. The shape codes match the sprite shader.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace eng::gl {

enum class SpriteShape {
    Solid = 0,
    RoundedRect = 1,
    Glyph = 2,
    SoftDot = 3,
    Shadow = 4,
    Disc = 5,
    RadialFill = 6
};

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    Vec4 extra;  // xy half size, z corner radius, w shape
};

class SpriteBatch {
  public:
    SpriteBatch() = default;
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void Init();
    void Clear() { vertices_.clear(); }
    bool Empty() const { return vertices_.empty(); }
    size_t VertexCount() const { return vertices_.size(); }

    // Corners in order around the edge; uv per corner.
    void Quad(const Vec3 p[4], const Vec2 uv[4], const Vec4& color, const Vec4& extra);
    void Quad(const Vec3 p[4], const Vec2 uv[4], const Vec4 colors[4], const Vec4& extra);
    // An axis-aligned rectangle in the XY plane (screen widgets).
    void Rect(float x, float y, float w, float h, const Vec4& color,
              SpriteShape shape = SpriteShape::Solid, float radius = 0, float param = 0);
    // Draws what was gathered; returns false when there was nothing.
    bool Flush();

  private:
    std::vector<SpriteVertex> vertices_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
};

}  // namespace eng::gl
