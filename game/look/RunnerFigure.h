#pragma once
// The box-limbed runner figure: a pose from the Animator's state name and a
// time, turned into box instances (torso, head, hair, eyes, two-segment arms
// and legs). The figure is 1.8 high with its feet at the origin, facing +Z,
// hands held forward at chest height where the stick runs across the body.
//
// Register puts it into the engine's pose registry twice: as the figure of
// every character body (SkinnedMeshRenderer), whose two materials are the
// outfit and the skin in the order CharacterLook leaves them, and as the
// mesh "Character" a MeshRenderer can name (outfit first, running when no
// Animator says otherwise).

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GpuMesh.h"

namespace eng::gl {
class PoseRegistry;
}

namespace longbar {

class RunnerFigure {
  public:
    enum class Pose { Idle, Run, Hang, Fall, Dance, Limp };

    static void Register(eng::gl::PoseRegistry& poses);

    // Maps an animator state name onto a pose by the word in it: "run",
    // "hang", "fall", "dance"/"win", "dead"/"ragdoll"; anything else is Idle.
    static Pose FromStateName(std::string_view state);
    // Appends the figure's boxes, placed by `root`.
    static void Build(Pose pose, float time, const eng::Mat4& root, const eng::Color& outfit,
                      const eng::Color& skin, std::vector<eng::gl::Instance>& out);
};

}  // namespace longbar
