#pragma once
// The box-limbed runner figure: a pose from a state name and a time, turned
// into box instances (torso, head, hair, eyes, two-segment arms and legs).
// The figure is 1.8 high with its feet at the origin, facing +Z, hands held
// forward at chest height where the stick runs across the body.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GpuMesh.h"

namespace eng::gl {

enum class Pose { Idle, Run, Hang, Fall, Dance, Limp };

class CharacterPose {
  public:
    // Maps an animator state name onto a pose by the word in it: "run",
    // "hang", "fall", "dance", "dead"/"ragdoll"; anything else is Idle.
    static Pose FromStateName(std::string_view state);
    // Appends the figure's boxes, placed by `root`.
    static void Build(Pose pose, float time, const Mat4& root, const Color& outfit,
                      const Color& skin, std::vector<Instance>& out);
};

}  // namespace eng::gl
