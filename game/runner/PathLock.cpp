#include "game/runner/PathLock.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/PlayerController.h"

namespace longbar {

eng::RoutineHandle PathLock::LockOnPath(PlayerController& runner,
                                        std::vector<eng::Vec3> PathNodes) {
    if (PathNodes.empty()) return {};
    return runner.StartCoroutine(Run(runner, std::move(PathNodes)));
}

eng::Routine PathLock::Run(PlayerController& runner, std::vector<eng::Vec3> PathNodes) {
    if (PathNodes.empty()) co_return;
    eng::Transform& body = runner.transform();
    if (runner.rb) runner.rb->isKinematic = true;
    runner.LockInput = true;
    runner.IsDraging = false;
    runner.IsDead = true;
    body.SetPosition(PathNodes[0]);
    runner.engine().GetTrace().Emit("path_lock", "nodes", PathNodes.size());

    const eng::WaitForFixedUpdate nextStep{};
    const float reached2 = kReachedDistance * kReachedDistance;
    for (size_t i = 1; i < PathNodes.size(); ++i) {
        const eng::Vec3 node = PathNodes[i];
        // A node already within reach is passed without turning: its
        // direction could be zero length.
        if (glm::dot(node - body.Position(), node - body.Position()) <= reached2) continue;
        const eng::Quat target =
            eng::QuatLookRotation(glm::normalize(node - body.Position()), eng::kVec3Up);
        while (true) {
            const eng::Vec3 position = body.Position();
            const eng::Vec3 toNode = node - position;
            if (glm::dot(toNode, toNode) <= reached2) break;
            const float step = eng::Time::FixedDeltaTime();
            const float distance = runner.ForwardSpd * kSpeedFactor * runner.SpeedMultiplier * step;
            body.SetPositionAndRotation(
                eng::MoveTowards(position, node, distance),
                eng::QuatRotateTowards(body.Rotation(), target, kTurnDegreesPerSecond * step));
            co_await nextStep;
        }
    }

    runner.LockInput = false;
    if (runner.rb) runner.rb->isKinematic = false;
    runner.IsDead = false;
    runner.DesiredX = body.Position().x;
    body.SetRotation(eng::Quat(1, 0, 0, 0));
    runner.engine().GetTrace().Emit("path_unlock", "x", body.Position().x, "z", body.Position().z);
}

}  // namespace longbar
