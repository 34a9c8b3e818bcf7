/*
 * Gathers sprites as triangles in a CPU vector and sends them to the GPU in one draw. Rect works
 * out corners and shape data for Quad, which appends the vertices; Flush uploads, draws and
 * empties the list. Init has to run with a GL context before the first Flush, and the shader
 * program is the caller's to bind.
 */
#include "engine/render/gl/SpriteBatch.h"

#include <cstddef>

namespace eng::gl {

SpriteBatch::~SpriteBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SpriteBatch::Init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    // Each pointer call records the buffer bound at that moment in the vertex array, so vbo_ is
    // bound before these.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, extra)));
    glBindVertexArray(0);
    vertices_.reserve(4096);
}

void SpriteBatch::Quad(const Vec3 p[4], const Vec2 uv[4], const Vec4& color, const Vec4& extra) {
    const Vec4 colors[4] = {color, color, color, color};
    Quad(p, uv, colors, extra);
}

void SpriteBatch::Quad(const Vec3 p[4], const Vec2 uv[4], const Vec4 colors[4], const Vec4& extra) {
    // Two triangles share the diagonal from corner 0 to corner 2, so corners given out of edge
    // order would not fill the quad.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({p[i], uv[i], colors[i], extra});
}

void SpriteBatch::Rect(float x, float y, float w, float h, const Vec4& color, SpriteShape shape,
                       float radius, float param) {
    const Vec3 p[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
    Vec4 extra(w * 0.5f, h * 0.5f, radius, static_cast<float>(shape));
    if (shape == SpriteShape::RoundedRect) {
        // Here uv is the distance from the centre in the rectangle's own units: 100 by 40 runs
        // from (-50, -20) to (50, 20).
        const Vec2 uv[4] = {{-w * 0.5f, -h * 0.5f},
                            {w * 0.5f, -h * 0.5f},
                            {w * 0.5f, h * 0.5f},
                            {-w * 0.5f, h * 0.5f}};
        Quad(p, uv, color, extra);
    } else {
        // Other shapes run uv from -1 to 1 whatever their size, and param takes the half width's
        // place.
        extra.x = param;
        const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        Quad(p, uv, color, extra);
    }
}

bool SpriteBatch::Flush() {
    if (vertices_.empty()) return false;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertices_.size() > capacity_) {
        // Counted in vertices and doubled: a batch of 6000 makes room for 12000, so slightly
        // larger ones later need no new storage.
        capacity_ = vertices_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(SpriteVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                    vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    return true;
}

}  // namespace eng::gl
