#pragma once
// A mesh on the GPU with a per-instance buffer: one draw call puts every
// instance of it on screen.

#include <vector>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/MeshBuilder.h"

namespace eng::gl {

struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 uvst;  // texture offset (xy) and scale (zw)
};

class GpuMesh {
  public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data);
    void DrawInstanced(const std::vector<Instance>& instances);
    size_t IndexCount() const { return indexCount_; }

  private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, instanceVbo_ = 0;
    GLsizei indexCount_ = 0;
    size_t instanceCapacity_ = 0;
};

}  // namespace eng::gl
