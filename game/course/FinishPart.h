#pragma once
// One tile of the finish stair. Its Index is the reward multiplier of a run
// that ends on it; Glow() flashes the tile towards white once.
//
// The flash writes to the tile's own material copy, taken at creation, so a
// tile that flashes never lights up the others that were authored with the
// same material.

#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace eng {
class Material;
class TypeRegistry;
}  // namespace eng

namespace longbar {

class FinishPart : public eng::Behaviour {
    LB_COMPONENT(FinishPart)

  public:
    // Authored.
    int Index = 1;
    float Duration = 0.5f;
    // Elapsed seconds to the blend towards white; clamped to [0, 1] where used.
    eng::AnimationCurve Curve;

    std::shared_ptr<eng::Material> Mat;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;

    void Glow();
    eng::Routine BlinkTile();

  private:
    // The first flash's routine, made at creation (a routine runs nothing
    // until it is started) so that the flash at the finish, mid-run, starts
    // without making one. A tile flashed again makes its own.
    eng::Routine first_;
    bool firstReady_ = false;
    eng::RoutineHandle blink_;
    eng::Color base_;
};

// The finish zone's types that RegisterGameTypes does not list yet.
void RegisterFinishTypes(eng::TypeRegistry& registry);

}  // namespace longbar
