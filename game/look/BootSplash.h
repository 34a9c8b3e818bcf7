#pragma once
// The boot scene's picture while the game loads: the game's name over a
// loading bar that fills across the boot's wait, drawn by the game's own UI.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace longbar {

class BootSplash final : public eng::Behaviour {
    LB_COMPONENT(BootSplash)

  public:
    eng::Ref<eng::Image> Bar;  // a filled image, empty to full
    float Duration = 2;        // seconds, the boot's wait before the first level

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

  private:
    float elapsed_ = 0;
};

}  // namespace longbar
