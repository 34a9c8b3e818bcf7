#pragma once
// A mesh on the GPU with a per-instance buffer: one draw call puts every
// instance of it on screen.
//
// Each pass has its own instance buffer (InstanceStream), so a frame writes
// every buffer once: refilling the one buffer between the shadow pass and the
// picture would make the driver wait for the first draw, or copy the buffer
// behind it, before it could take the second list. The shadow stream feeds
// only what the depth pass reads (position and model matrix).

#include <vector>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/MeshBuilder.h"

namespace eng::gl {

struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 uvst;  // texture offset (xy) and scale (zw)
};

enum class InstanceStream { Picture = 0, Shadow = 1 };

class GpuMesh {
  public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data);
    void DrawInstanced(const std::vector<Instance>& instances,
                       InstanceStream stream = InstanceStream::Picture);
    size_t IndexCount() const { return indexCount_; }
    // A sphere round every vertex, in the mesh's own space.
    const Vec3& BoundsCentre() const { return boundsCentre_; }
    float BoundsRadius() const { return boundsRadius_; }

  private:
    struct Stream {
        GLuint vao = 0, instanceVbo = 0;
        size_t capacity = 0;
    };
    void SetUpStream(Stream& stream, bool shadow);

    GLuint vbo_ = 0, ibo_ = 0;
    Stream streams_[2];
    GLsizei indexCount_ = 0;
    Vec3 boundsCentre_{0};
    float boundsRadius_ = 0;
};

}  // namespace eng::gl
