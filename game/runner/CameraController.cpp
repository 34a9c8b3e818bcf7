/*
 * Eases the camera towards a point offset from the runner on each physics step, and passes zoom
 * and rainbow states to the animator as bools. Awake settles which instance stays, Start snaps
 * into place and subscribes to the runner's stick length, and FixedUpdate does the following until
 * Disconnect drops the target.
 */
#include "game/runner/CameraController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/runner/PlayerController.h"

namespace longbar {

namespace {
const eng::Name kZoom("Zoom");
const eng::Name kRainbow("Rainbow");
}  // namespace

void CameraController::Visit(eng::FieldVisitor& v) {
    v.Field("LerpSpeed", LerpSpeed);
    v.Field("Offset", Offset);
}

void CameraController::Awake() {
    if (Instance && Instance.Get() != this) {
        // Destroy is deferred to the end of the frame; until then this copy
        // must not start following or subscribe to the runner.
        duplicate_ = true;
        engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    Anim = gameObject().GetComponent<eng::Animator>();
    FollowTarget = PlayerController::Instance.Get();
}

void CameraController::Start() {
    if (duplicate_) return;
    CurrentOffset = Offset;
    IsZoomed = false;
    // Looked up again here, so a runner that registered after this camera's Awake is still found.
    FollowTarget = PlayerController::Instance.Get();
    PlayerController* runner = FollowTarget;
    if (!runner) return;
    // The runner may outlive this camera within a frame; the listener checks.
    runner->OnStickChange.push_back([self = eng::Ref<CameraController>(this)](float length) {
        if (CameraController* camera = self) camera->UpdateZoomAmount(length);
    });
    // The camera starts at its goal instead of gliding in, with x measured from 0 and not from the
    // runner.
    const eng::Vec3 p = runner->transform().Position();
    transform().SetPosition(eng::Vec3(0, p.y, p.z) + CurrentOffset);
}

float CameraController::FollowX(float x, float basePoint, float sideLimit) {
    // With a SideLimit of 2 and a base of 0 the band is 2.2: x = 2.1 gives 0, x = 2.2 gives 2.2.
    // The aim jumps at the edge, and the easing in FixedUpdate smooths it.
    const float band = kBandFactor * sideLimit;
    return (x > basePoint - band && x < basePoint + band) ? basePoint : x;
}

void CameraController::FixedUpdate() {
    if (duplicate_) return;
    PlayerController* runner = FollowTarget;
    if (!runner) return;
    const eng::Vec3 p = runner->transform().Position();
    const float x = FollowX(p.x, runner->PlatformBasePoint, runner->SideLimit);
    const eng::Vec3 target = eng::Vec3(x, p.y, p.z) + CurrentOffset;
    // A speed of 5 and a step of 0.02 s close a tenth of the gap per step. The cap at 1 prevents
    // overshooting on long steps.
    const float fraction = std::min(1.0f, LerpSpeed * eng::Time::FixedDeltaTime());
    const eng::Vec3 position = transform().Position();
    transform().SetPosition(position + (target - position) * fraction);
}

void CameraController::Disconnect() {
    // Without a target FixedUpdate leaves the camera where it is; the stick listener stays
    // subscribed, so zoom can still change.
    FollowTarget = nullptr;
    engine().GetTrace().Emit("camera_disconnect");
}

void CameraController::GoRainbowMode(bool Active) {
    RainbowMode = Active;
    if (Anim) Anim->SetBool(kRainbow, Active);
    engine().GetTrace().Emit("camera_rainbow", "on", Active);
}

void CameraController::UpdateZoomAmount(float StickLength) {
    const bool zoomed = StickLength > kZoomLength;
    // Only a crossing of the threshold reaches the animator and the trace; a length of exactly 10
    // is not zoomed.
    if (zoomed == IsZoomed) return;
    IsZoomed = zoomed;
    if (Anim) Anim->SetBool(kZoom, zoomed);
    engine().GetTrace().Emit("camera_zoom", "on", zoomed, "length", StickLength);
}

}  // namespace longbar
