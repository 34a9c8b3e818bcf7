#pragma once
// Motion that only the eye sees, on an object that carries a look and no
// collider: a spin (a saw's blade, a gem's facets), a bob (a stick pickup
// floating over the course) and a twinkle (a sparkle flashing now and then).
// It moves its own transform about where the object was authored; clocked by
// the engine's game time, phased by where the object stands so a row of
// pieces does not move in step. Gameplay never reads what it moves.
//
// The pose is a function of the clock alone, so a motion that no camera can
// show may skip frames and be right again the moment it is seen: the
// engine's LookMotionSystem moves only those along the stretch of the course
// the cameras reach, once a frame after LateUpdate.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace longbar {

class LookMotionSystem;

class LookMotion final : public eng::Behaviour, private eng::TransformWatch {
    LB_COMPONENT(LookMotion)

  public:
    eng::Vec3 spin{0, 0, 0};  // degrees per second about the local axes
    float bobHeight = 0;      // metres up and down (in the world) from the authored place
    float bobPeriod = 1.6f;   // seconds
    float twinkle = 0;        // 0 none; else the scale flashes from 0 to 1 and back
    float twinklePeriod = 1.4f;

    ~LookMotion() override;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class LookMotionSystem;
    // The turn of a spin about local axis `axis` (0..2) at `rate` degrees a
    // second, at game time `now`.
    static eng::Quat SpinTurn(float rate, int axis, float now);
    // Puts the look where it is at game time `now` (seconds, wrapped at an
    // hour as the clock it was authored against); its system poses it, and
    // keeps the spins' turns of the frame.
    void Pose(float now);
    // The object or one of its ancestors moved: the system files it again
    // under its new place along the course.
    void TransformChanged() override;

    eng::Vec3 basePosition_{0, 0, 0};
    eng::Quat baseRotation_{1, 0, 0, 0};
    eng::Vec3 baseScale_{1, 1, 1};
    float phase_ = 0;
    // A spin about one local axis (all the shipped ones) is one half-angle
    // turn; any other goes through the full Euler form.
    int spinAxis_ = -1;  // 0..2 for one axis, 3 for several, -1 for none
    // World up in the parent's space, for the parent's world stamp it was
    // worked out at: the parent rarely turns, and the inverse is dear.
    eng::Vec3 bobUp_{0, 1, 0};
    uint64_t bobUpStamp_ = ~uint64_t{0};
    // Where the system filed it (see LookMotionSystem).
    LookMotionSystem* system_ = nullptr;
    float key_ = 0;        // its z in the system's sorted list, once filed
    bool filed_ = false;   // in the sorted list (else waiting to be filed)
    bool moved_ = false;   // in the list of those to file again
    bool posing_ = false;  // its own writes, which are no move
};

}  // namespace longbar
