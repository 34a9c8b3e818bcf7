/*
 * Moves an obstacle between two world points until a collision stops it. Start derives the end
 * points, the phase range and the starting phase from the placement, and sets IsMoving only if
 * there is travel to make. Update advances the phase and turns at the ends, while OnCollisionEnter
 * clears IsMoving for good.
 */
#include "game/course/MovingObstacle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace longbar {

void MovingObstacle::Visit(eng::FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("MovementVector", MovementVector);
    v.Field("Offset", Offset);
    v.Field("Right", Right);
}

void MovingObstacle::Start() {
    // With |MovementVector| 6 and Speed 2 the range is 3; the phase gains 2 per second, so a pass
    // takes 1.5 s. At Speed 0 the division is skipped and Duration stays 0.
    if (Speed != 0) Duration = glm::length(MovementVector) / Speed;
    const eng::Transform& t = transform();
    const eng::Vec3 p = t.Position();
    const eng::Vec3 a =
        t.Forward() * MovementVector.z + t.Right() * MovementVector.x + t.Up() * MovementVector.y;
    const eng::Vec3 b = t.Forward() * Offset.z + t.Right() * Offset.x + t.Up() * Offset.y;
    StartPos = p - a + b;
    EndPos = p + a + b;
    const float span = glm::length(EndPos - StartPos);
    // The share of the segment that lies before the placement. With MovementVector z 6 and Offset
    // z 3 the start is 3 behind the object and the span is 12, so f is 0.25.
    const float f = span > 0 ? glm::length(p - StartPos) / span : 0.0f;
    eng::Log::Info(gameObject().name + ": f " + std::to_string(f));
    // A negative or empty phase range has no position to blend to: such an
    // obstacle keeps its placement rather than going to NaN.
    if (!(Duration > 0) || !std::isfinite(Duration)) {
        eng::Log::Warning("MovingObstacle " + gameObject().name + ": no travel at Speed " +
                          std::to_string(Speed) + " over |MovementVector| " +
                          std::to_string(glm::length(MovementVector)) + ", it stands still");
        Duration = 0;
        time = 0;
        return;
    }
    // An Offset longer than MovementVector can push f past 1: z 6 with Offset z -9 gives 15 / 12 =
    // 1.25, and the obstacle then starts at EndPos.
    time = std::clamp(f, 0.0f, 1.0f) * Duration;
    IsMoving = true;
    engine().GetTrace().Emit("obstacle_start", "object", gameObject().name, "f", f, "duration",
                             Duration);
}

void MovingObstacle::Update() {
    if (!IsMoving) return;
    const float s = Right ? 1.0f : -1.0f;
    // Speed is positive here, since Start refuses a Duration that is not above 0; the direction
    // comes from Right alone. That same check makes the division below valid.
    time = std::clamp(time + s * eng::Time::DeltaTime() * Speed, 0.0f, Duration);
    const float u = time / Duration;
    transform().SetPosition(StartPos + (EndPos - StartPos) * u);
    // The clamp lands exactly on an end, so the turn happens on the frame
    // that reaches it.
    if (u == 1.0f) {
        Right = false;
    } else if (u == 0.0f) {
        Right = true;
    }
}

void MovingObstacle::OnCollisionEnter(const eng::Collision& collision) {
    if (!IsMoving) return;
    IsMoving = false;
    // IsMoving is also false before the set-up and for an obstacle that cannot travel, so State
    // needs this flag to tell a hit obstacle from an idle one.
    stopped_ = true;
    auto& trace = engine().GetTrace();
    if (!trace.Enabled()) return;
    const eng::Vec3 at = transform().Position();
    const eng::Collider* other = collision.collider;
    trace.Emit("obstacle_stop", "object", gameObject().name, "by",
               other ? other->gameObject().name : std::string(), "x", at.x, "y", at.y, "z", at.z,
               "u", Duration > 0 ? time / Duration : 0.0f);
}

std::string_view MovingObstacle::State() const {
    if (stopped_) return "stopped";
    return IsMoving ? "moving" : "idle";
}

}  // namespace longbar
