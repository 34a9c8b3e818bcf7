#pragma once
// The box-limbed runner figure: RunnerPose's limbs dressed as boxes (torso,
// head, hair, eyes, two-segment arms and legs, hands and shoes). A body with a
// LimbRig has each limb drawn where its object stands, so a ragdoll shows
// where physics put the limbs; the limbs it lacks, and every limb of a body
// without one, are posed from the Animator's state and a time.
//
// Register puts it into the engine's pose registry twice: as the figure of
// every character body (SkinnedMeshRenderer), whose two materials are the
// outfit and the skin in the order CharacterLook leaves them, and as the
// mesh "Character" a MeshRenderer can name (outfit first, running when no
// Animator says otherwise). A body's mesh names its character
// (CharacterStyles): build, outfit, hair and accessory.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GpuMesh.h"
#include "game/runner/RunnerPose.h"

namespace eng::gl {
class PoseRegistry;
}

namespace longbar {

struct CharacterStyle;

class RunnerFigure {
  public:
    static void Register(eng::gl::PoseRegistry& poses);

    // Appends the figure's boxes, each limb dressed at its frame in the world.
    static void Build(const RunnerPose::Frames& limbs, const CharacterStyle& style,
                      const eng::Color& outfit, const eng::Color& skin,
                      std::vector<eng::gl::Instance>& out);
};

}  // namespace longbar
