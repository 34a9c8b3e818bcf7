/*
 * Switches the rainbow look on and off and scrolls its texture. The mode flag changes even when
 * parts are missing, since each part is checked separately. Dress covers a stick taken up between
 * TurnOn and TurnOff.
 */
#include "game/runner/RainbowLook.h"

#include "engine/core/Trace.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/runner/CameraController.h"

namespace longbar {

void RainbowLook::TurnOn(const Parts& parts, eng::Trace& trace) {
    if (parts.stickMesh && parts.rainbow) parts.stickMesh->SetSharedMaterial(parts.rainbow);
    on_ = true;
    // Only the stored offset restarts here; the material gets it at the next Scroll.
    offset_ = {0, 0};
    if (CameraController* camera = CameraController::Instance) camera->GoRainbowMode(true);
    if (parts.trail) parts.trail->SetEmitting(true);
    trace.Emit("rainbow", "on", true);
}

void RainbowLook::TurnOff(const Parts& parts, eng::Trace& trace) {
    if (parts.stickMesh && parts.normal) parts.stickMesh->SetSharedMaterial(parts.normal);
    on_ = false;
    if (CameraController* camera = CameraController::Instance) camera->GoRainbowMode(false);
    if (parts.trail) parts.trail->SetEmitting(false);
    trace.Emit("rainbow", "on", false);
}

void RainbowLook::Dress(const Parts& parts) const {
    if (on_ && parts.stickMesh && parts.rainbow) parts.stickMesh->SetSharedMaterial(parts.rainbow);
}

void RainbowLook::Scroll(float frameTime, eng::Material* rainbow) {
    // Scaled by frame time, so the pace does not depend on frame rate: 50 frames of 0.02 s add 1.
    offset_ += eng::Vec2(0, 1) * frameTime;
    if (rainbow) rainbow->SetMainTextureOffset(offset_);
}

}  // namespace longbar
