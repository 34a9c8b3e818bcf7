/*
 * Sends the runner to the exit portal when a Player-tagged collider enters the trigger. The
 * collider only starts the jump; the object moved is PlayerController::Instance.
 */
#include "game/course/Teleport.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void Teleport::Visit(eng::FieldVisitor& v) {
    v.Field("ExitPortal", ExitPortal);
}

void Teleport::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player")) return;
    PlayerController* runner = PlayerController::Instance.Get();
    eng::Transform* exit = ExitPortal.Get();
    if (!runner) return;
    // A missing exit is an authoring mistake and gets logged, whereas a scene without a runner is
    // left silently above.
    if (!exit) {
        eng::Log::Error("Teleport " + gameObject().name + ": no ExitPortal");
        return;
    }
    // Read before the jump, as the trace below reports where the runner came from, including the
    // height.
    const eng::Vec3 from = runner->transform().Position();
    const eng::Vec3 to = exit->Position();
    runner->Teleport(to);
    engine().GetTrace().Emit("teleport", "object", gameObject().name, "fromX", from.x, "fromZ",
                             from.z, "toX", to.x, "toZ", to.z, "y", from.y);
}

}  // namespace longbar
