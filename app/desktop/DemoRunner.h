#pragma once
// Runs the testbed course on its own until the game's boot is wired in: the
// runner moves forward, follows the pointer drag sideways, hangs over the
// gaps and dances at the finish; the camera follows.

#include "engine/core/Behaviour.h"
#include "engine/render/gl/Testbed.h"

namespace longbar {

class DemoRunner final : public eng::Behaviour {
    LB_COMPONENT(DemoRunner)

  public:
    eng::gl::Testbed bed;
    float ForwardSpd = 9;

    void Update() override;

  private:
    float desiredX_ = 0;
    float dragStart_ = 0;
    float xAtDragStart_ = 0;
};

}  // namespace longbar
