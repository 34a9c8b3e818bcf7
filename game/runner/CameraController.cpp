#include "game/runner/CameraController.h"

#include "engine/core/Engine.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void CameraController::Awake() {
    // One camera controller per scene: a second one removes its camera.
    if (Instance && Instance.Get() != this) {
        engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    FollowTarget = PlayerController::Instance.Get();
}

void CameraController::Start() {
    FollowTarget = PlayerController::Instance.Get();
}

void CameraController::Disconnect() {
    FollowTarget = nullptr;
    engine().GetTrace().Emit("camera_disconnect");
}

}  // namespace longbar
