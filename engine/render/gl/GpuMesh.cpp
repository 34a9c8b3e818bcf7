/*
 * Puts a mesh into GL buffers and draws many copies of it with one call. Upload fills one vertex
 * buffer and one index buffer, builds two streams over them through SetUpStream, then measures a
 * bounding sphere. Each stream has a vertex array of its own, which remembers the attribute
 * layout, and an instance buffer that DrawInstanced refills. Upload has to run before the first
 * draw, with the GL context current.
 */
#include "engine/render/gl/GpuMesh.h"

#include <algorithm>
#include <cstddef>

namespace eng::gl {

GpuMesh::~GpuMesh() {
    for (Stream& s : streams_) {
        if (s.instanceVbo) glDeleteBuffers(1, &s.instanceVbo);
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
    }
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void GpuMesh::Upload(const MeshData& data) {
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    SetUpStream(streams_[0], false);
    SetUpStream(streams_[1], true);
    // The index buffer binding is part of the vertex array state, and the shadow stream's array is
    // still bound here. The Picture array recorded the same buffer name in SetUpStream, so filling
    // the buffer once serves both.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer bind elsewhere cannot replace the one this array
    // recorded.
    glBindVertexArray(0);

    // The middle of the box round the vertices, and the farthest vertex from it.
    if (data.vertices.empty()) return;
    Vec3 lo = data.vertices[0].position, hi = lo;
    for (const Vertex& v : data.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCentre_ = (lo + hi) * 0.5f;
    // Measuring real vertices gives a tighter sphere than half the box's diagonal: a ball of
    // radius 0.5 gets about 0.5, not 0.87.
    float far = 0;
    for (const Vertex& v : data.vertices)
        far = std::max(far, glm::length(v.position - boundsCentre_));
    boundsRadius_ = far;
}

// The attribute numbers here must match the layout locations in the world and shadow vertex
// shaders.
void GpuMesh::SetUpStream(Stream& stream, bool shadow) {
    glGenVertexArrays(1, &stream.vao);
    glBindVertexArray(stream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    if (!shadow) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

    glGenBuffers(1, &stream.instanceVbo);
    // glVertexAttribPointer captures the buffer bound at the time of the call, so this bind
    // divides the mesh attributes above from the instance attributes below.
    glBindBuffer(GL_ARRAY_BUFFER, stream.instanceVbo);
    const auto istride = static_cast<GLsizei>(sizeof(Instance));
    // A matrix takes four attribute slots, one per column: column 2 goes to slot 6, two Vec4 into
    // the model. The divisor of 1 steps it once per instance instead of once per vertex.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(
            4 + i, 4, GL_FLOAT, GL_FALSE, istride,
            reinterpret_cast<void*>(offsetof(Instance, model) + i * sizeof(Vec4)));
        glVertexAttribDivisor(4 + i, 1);
    }
    if (shadow) return;
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(8, 1);
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, uvst)));
    glVertexAttribDivisor(9, 1);
}

void GpuMesh::DrawInstanced(const std::vector<Instance>& instances, InstanceStream which) {
    if (instances.empty()) return;
    Stream& stream = streams_[static_cast<int>(which)];
    glBindVertexArray(stream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream.instanceVbo);
    // Grow only; a smaller upload reuses the store, so steady frames allocate nothing.
    if (instances.size() > stream.capacity) {
        // Capacity counts instances, not bytes: a list of 10 makes room for 20, and the next
        // growth comes at 21, to 42. The buffer keeps its name, so the pointers in the vertex
        // array stay valid.
        stream.capacity = instances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity * sizeof(Instance)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
}

}  // namespace eng::gl
