#include "game/runner/Stick.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void Stick::GotoPlayer() {
    StopFlight();
    CE = StartCoroutine(Fly());
    engine().GetTrace().Emit("pickup_fly", "name", gameObject().name);
}

bool Stick::IsFlying() const {
    return CE && engine().Tasks().IsRunning(CE);
}

void Stick::StopFlight() {
    if (CE) StopCoroutine(CE);
    CE = {};
}

void Stick::OnDisable() {
    StopFlight();
}

eng::Routine Stick::Fly() {
    const eng::Ref<PlayerController> target = PlayerController::Instance;
    float time = 0;
    while (time < Duration) {
        if (!target) co_return;
        time += eng::Time::DeltaTime();
        // From where it is now, so it closes in ever faster and sits on the
        // runner in the frame the flight time runs out.
        const float fraction = std::min(1.0f, time / Duration);
        const eng::Vec3 from = transform().Position();
        transform().SetPosition(from + (target->transform().Position() - from) * fraction);
        co_await eng::WaitForEndOfFrame{};
    }
}

}  // namespace longbar
