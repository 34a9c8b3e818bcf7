#pragma once
// The meshes a MeshRenderer can name, per engine: a builder run once when the
// renderer uploads it, and how the renderer treats the mesh. The engine
// registers its generic shapes; a game adds its own by name before or after
// the renderer starts (new ones are uploaded at the next frame).
//
//   "Box"       a unit cube centred on the origin (face edges)
//   "Cylinder"  radius 0.5, 2 high along Y (a bar of length 2 at scale 1)
//   "Capsule"   radius 0.5, 2 high along Y
//   "Sphere"    radius 0.5
//   "Plane"     10 x 10 in XZ, facing up
//
// Scene data names the mesh ("mesh": "Box"). A name that is neither a mesh
// here nor a figure (PoseRegistry) is drawn as a box, with one warning.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/gl/MeshBuilder.h"

namespace eng::gl {

struct MeshStyle {
    // Darkens the border of every face, so blocks read apart where they meet.
    bool faceEdges = false;
    // MeshRenderer::label is laid on its top face.
    bool showsLabel = false;
};

class MeshRegistry final : public Extension {
  public:
    using Builder = std::function<MeshData()>;
    struct Entry {
        std::string name;
        Builder build;
        MeshStyle style;
    };
    // Where "Box" is; figures are drawn from it.
    static constexpr int kBox = 0;

    MeshRegistry();
    static MeshRegistry& Of(Engine& engine) { return engine.Ext<MeshRegistry>(); }

    // A name registered again keeps its place and takes the new builder.
    void Register(std::string name, Builder build, MeshStyle style = {});
    // The index of `name`, or -1.
    int Find(std::string_view name) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    // Raised by every registration, so a renderer can tell its uploads are stale.
    uint32_t Version() const { return version_; }

  private:
    std::vector<Entry> entries_;
    uint32_t version_ = 0;
};

}  // namespace eng::gl
