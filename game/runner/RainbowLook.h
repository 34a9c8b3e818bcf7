#pragma once
// Rainbow mode's look: the stick in hand drawn with the rainbow material and its
// texture scrolling one height per second, the rainbow trail, and the
// camera's rainbow framing; and whether the mode is on. The runner schedules
// the end: each activation calls "GoNormalMode" 10 s later and none is
// cancelled, so a second activation neither extends the mode nor moves its
// end; it only restarts the scroll.

#include <memory>

#include "engine/core/Math.h"

namespace eng {
class Material;
class MeshRenderer;
class TrailRenderer;
class Trace;
}  // namespace eng

namespace longbar {

class RainbowLook {
  public:
    static constexpr float kDuration = 10;
    static constexpr const char* kEndCall = "GoNormalMode";

    // What the look dresses; any of it may be missing.
    struct Parts {
        eng::MeshRenderer* stickMesh = nullptr;
        std::shared_ptr<eng::Material> normal;
        std::shared_ptr<eng::Material> rainbow;
        eng::TrailRenderer* trail = nullptr;
    };

    void TurnOn(const Parts& parts, eng::Trace& trace);
    void TurnOff(const Parts& parts, eng::Trace& trace);
    // A stick newly taken in hand: drawn with the rainbow material while the
    // mode is on, left as it is otherwise.
    void Dress(const Parts& parts) const;
    // Per frame while on. The offset grows without bound; the rainbow
    // texture tiles vertically.
    void Scroll(float frameTime, eng::Material* rainbow);

    bool On() const { return on_; }

  private:
    bool on_ = false;
    eng::Vec2 offset_{0, 0};
};

}  // namespace longbar
