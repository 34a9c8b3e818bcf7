#pragma once
// A block that slides back and forth along a straight segment until
// something runs into it; then it stays where it was hit for the rest of the
// level.
//
// The segment is worked out once, when the obstacle first becomes active,
// from its placement then: MovementVector is half the travel and Offset the
// shift of the segment's centre, both in the object's own axes (x right,
// y up, z forward). The motion phase `time` runs over [0, Duration] at
// Speed per second, so one pass from end to end takes
// |MovementVector| / Speed^2 seconds. An obstacle whose phase range is empty
// (Speed 0 or no travel) stands still where it was placed.

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace longbar {

class MovingObstacle : public eng::Behaviour {
    LB_COMPONENT(MovingObstacle)

  public:
    // Authored.
    float Speed = 1;
    eng::Vec3 MovementVector{0, 0, 0};
    eng::Vec3 Offset{0, 0, 0};
    // Authored as the first direction, then turned by the motion: true heads
    // for EndPos.
    bool Right = true;

    // Worked out at first activation.
    eng::Vec3 StartPos{0, 0, 0};
    eng::Vec3 EndPos{0, 0, 0};
    float Duration = 0;
    float time = 0;
    bool IsMoving = false;

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // "idle" before the set-up and when it cannot move, "moving", "stopped".
    std::string_view State() const;

  private:
    bool stopped_ = false;
};

}  // namespace longbar
