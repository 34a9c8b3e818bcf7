#pragma once
// Figures drawn from boxes and posed by their Animator, per engine: a game
// registers a figure under a mesh name, and the renderer asks it for boxes
// every frame for each SkinnedMeshRenderer of that mesh and each
// MeshRenderer naming it. A SkinnedMeshRenderer whose mesh has no figure of
// its own gets the default figure, when one is set.
//
// The renderer folds the boxes into its box draw and puts a blob shadow
// under the renderer's position. The engine registers no figures.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/gl/GpuMesh.h"

namespace eng {
class Animator;
class Renderer;
}  // namespace eng

namespace eng::gl {

struct FigureRequest {
    // The object and its materials.
    const Renderer& renderer;
    // The mesh name the figure was found by.
    std::string_view mesh;
    // The Animator on the renderer's object or above it; null when there is none.
    const Animator* animator = nullptr;
    // A SkinnedMeshRenderer's poseState; empty for a MeshRenderer.
    std::string_view poseState;
    // Seconds of engine time, shifted per object so that a crowd of figures
    // does not move in lockstep.
    float time = 0;
    // The renderer's local-to-world placement.
    Mat4 root{1};
};

// Appends the figure's boxes: unit cubes placed by their model matrices,
// coloured per instance, lit as plain boxes.
using Figure = std::function<void(const FigureRequest& request, std::vector<Instance>& boxes)>;

class PoseRegistry final : public Extension {
  public:
    static PoseRegistry& Of(Engine& engine) { return engine.Ext<PoseRegistry>(); }

    // A name registered again takes the new figure.
    void Register(std::string mesh, Figure figure);
    // For skinned meshes whose name has no figure of its own.
    void SetDefault(Figure figure) { default_ = std::move(figure); }

    // The figure registered under exactly `mesh`, or null.
    const Figure* Find(std::string_view mesh) const;
    // Find, else the default figure, else null.
    const Figure* FindOrDefault(std::string_view mesh) const;

  private:
    std::map<std::string, Figure, std::less<>> figures_;
    Figure default_;
};

}  // namespace eng::gl
