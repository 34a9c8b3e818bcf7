#pragma once
// A pooled "+N" over a taken stick pickup: the text (MeshRenderer::label on
// a label-only mesh) swells in, rises and shrinks away, then goes back to
// its pool.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/pool/PooledMonobehaviour.h"

namespace eng {
class MeshRenderer;
}

namespace longbar {

class PopupLabel final : public PooledMonobehaviour {
    LB_COMPONENT(PopupLabel)

  public:
    float Duration = 0.7f;  // seconds on screen
    float Rise = 1.4f;      // metres it climbs meanwhile

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // On a copy: shows `text` (kept short: it is copied into the label) at `at`.
    void Show(const char* text, const eng::Vec3& at);

  private:
    eng::Ref<eng::MeshRenderer> label_;
    eng::Vec3 from_{0, 0, 0};
    eng::Vec3 scale_{1, 1, 1};
    float age_ = 0;
};

}  // namespace longbar
