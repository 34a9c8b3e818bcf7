#include "game/runner/RainbowLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/runner/CameraController.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void RainbowLook::GoRainbowMode(PlayerController& runner) {
    if (runner.StickMesh && runner.RainbowMat) {
        runner.StickMesh->SetSharedMaterial(
            std::static_pointer_cast<eng::Material>(runner.RainbowMat.GetAsset()));
    }
    runner.RainbowMode = true;
    runner.RainbowModeAnim = {0, 0};
    runner.Invoke(kEndCall, kDuration);
    if (CameraController* camera = CameraController::Instance) camera->GoRainbowMode(true);
    if (runner.RainbowTrail) runner.RainbowTrail->SetEmitting(true);
    runner.engine().GetTrace().Emit("rainbow", "on", true);
}

void RainbowLook::GoNormalMode(PlayerController& runner) {
    if (runner.StickMesh && runner.NormalMat) {
        runner.StickMesh->SetSharedMaterial(
            std::static_pointer_cast<eng::Material>(runner.NormalMat.GetAsset()));
    }
    runner.RainbowMode = false;
    if (CameraController* camera = CameraController::Instance) camera->GoRainbowMode(false);
    if (runner.RainbowTrail) runner.RainbowTrail->SetEmitting(false);
    runner.engine().GetTrace().Emit("rainbow", "on", false);
}

void RainbowLook::Scroll(PlayerController& runner, float frameTime) {
    runner.RainbowModeAnim += eng::Vec2(0, 1) * frameTime;
    // The offset grows without bound; the rainbow texture tiles vertically.
    if (runner.RainbowMat) runner.RainbowMat->SetMainTextureOffset(runner.RainbowModeAnim);
}

}  // namespace longbar
