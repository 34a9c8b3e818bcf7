#pragma once
// The runner's body as eleven box limbs (hips, chest, head, and two-segment
// arms and legs) and where each sits in a pose at a time. The figure that
// draws the runner dresses these limbs; the limb bodies of the ragdoll follow
// them while the runner is alive.
//
// A limb's frame is rigid and centred on its box, in the space of the body's
// root: 1.8 high with the feet at the origin, facing +Z, hands held forward at
// chest height where the stick runs across the body. The poses come from the
// Animator's state name: "run", "hang", "fall", "dance"/"win", "dead"/"ragdoll"
// pick one by the word in it, anything else is Idle; a body whose Animator is
// off goes limp.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class Animator;
}

namespace longbar {

class RunnerPose {
  public:
    enum class Pose { Idle, Run, Hang, Fall, Dance, Limp };

    enum class Limb {
        Hips,
        Chest,
        Head,
        UpperArmL,
        LowerArmL,
        UpperArmR,
        LowerArmR,
        UpperLegL,
        LowerLegL,
        UpperLegR,
        LowerLegR,
    };
    static constexpr size_t kLimbCount = 11;

    struct LimbShape {
        // The name of the object that stands for the limb in a rig.
        std::string_view name;
        // The main box, centred on the limb's frame.
        eng::Vec3 size;
    };
    static const std::array<LimbShape, kLimbCount>& Shapes();
    static const LimbShape& Shape(Limb limb) { return Shapes()[static_cast<size_t>(limb)]; }

    using Frames = std::array<eng::Mat4, kLimbCount>;

    // The cosine and sine of each joint's last angle, kept between frames by
    // a body that is posed every frame: most joints hold their angle in a
    // pose, and a repeated angle is not taken again.
    struct Turns {
        static constexpr size_t kJointCount = 15;
        struct Joint {
            float radians = 0;
            float cos = 1;
            float sin = 0;
            bool taken = false;
        };
        std::array<Joint, kJointCount> joints{};
    };

    // The same sums as glm::rotate(m, angle, axis) for an angle whose cosine
    // and sine are `c` and `s`, about a unit axis.
    static eng::Mat4 Rotated(const eng::Mat4& m, float c, float s, const eng::Vec3& axis);

    static Pose FromStateName(std::string_view state);
    // The pose `animator` asks for, or `fallback`'s when there is none.
    static Pose Of(const eng::Animator* animator, std::string_view fallback);
    // Each limb's frame in the root's space; `turns` carries the joints'
    // angles over from the last call for the same body.
    static void Place(Pose pose, float time, Frames& frames, Turns& turns);
    static void Place(Pose pose, float time, Frames& frames) {
        Turns fresh;
        Place(pose, time, frames, fresh);
    }
};

}  // namespace longbar
