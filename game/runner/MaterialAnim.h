#pragma once
// The glow overlay the stick carries. The clip "Stick_Glow" animates
// UpdateColor and Alpha; while UpdateColor is on, each frame writes Alpha into
// "_TintColor". The overlay writes to its shared material on purpose, so every
// renderer drawn with it glows together.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Animation;
class Material;
}  // namespace eng

namespace longbar {

class MaterialAnim : public eng::Behaviour {
    LB_COMPONENT(MaterialAnim)

  public:
    static constexpr const char* kGlowClip = "Stick_Glow";

    // Set by the glow clip, which reaches them through the field list.
    bool UpdateColor = false;
    float Alpha = 0;

    eng::Ref<eng::Animation> Anim;
    std::shared_ptr<eng::Material> mat;
    eng::Color StartColor;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Ignored while a glow is still playing, so pickups in quick succession
    // give one glow.
    void Glow();
    void ForceAlpha(float Amount);
};

}  // namespace longbar
