/*
 * Runs a pickup through two phases marked by IsActivated. While waiting, only the collider meant
 * for the player is on; touching the player attaches the magnet, swaps the colliders and starts a
 * timer. From then on, sticks that enter the other trigger are sent to the player, until the timer
 * switches the whole object off.
 */
#include "game/runner/Magnet.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/runner/PlayerController.h"
#include "game/runner/Stick.h"

namespace longbar {

Magnet::Magnet() {
    // Activate schedules this method by its name, so the two strings must match.
    Bind("DisableMagnet", &Magnet::DisableMagnet);
}

void Magnet::Visit(eng::FieldVisitor& v) {
    v.Field("Duration", Duration);
    v.Field("PlayerCol", PlayerCol);
    v.Field("StickCol", StickCol);
    v.Field("MagnetModel", MagnetModel);
    v.Field("PS", PS);
    v.Field("Anim", Anim);
}

void Magnet::OnEnable() {
    // Each enabling returns to the waiting phase, whatever state the colliders were left in.
    IsActivated = false;
    if (StickCol) StickCol->SetEnabled(false);
    if (PlayerCol) PlayerCol->SetEnabled(true);
}

void Magnet::OnTriggerEnter(eng::Collider& other) {
    if (IsActivated) {
        if (!other.CompareTag("Stick")) return;
        Stick* pickup = other.gameObject().GetComponent<Stick>();
        if (!pickup) return;
        // The runner's own stick may be an adopted pickup; it is already held.
        const PlayerController* runner = PlayerController::Instance;
        if (runner && runner->PlayerStick.Get() == &other.gameObject()) return;
        pickup->GotoPlayer();
        return;
    }
    if (other.CompareTag("Player")) Activate(other.gameObject());
}

void Magnet::Activate(eng::GameObject& Target) {
    transform().SetParent(&Target.transform(), false);
    // Clears the old offset so that the trigger is centred on the target.
    transform().SetLocalPosition(eng::kVec3Zero);
    if (MagnetModel) MagnetModel->SetActive(false);
    // Turned off so that the player's touch does not count again while the magnet is carried.
    if (PlayerCol) PlayerCol->SetEnabled(false);
    if (StickCol) StickCol->SetEnabled(true);
    IsActivated = true;
    if (PS) PS->Play(true);
    Invoke("DisableMagnet", Duration);
    if (Anim) Anim->SetEnabled(false);
    engine().GetTrace().Emit("magnet", "target", Target.name, "duration", Duration);
}

void Magnet::DisableMagnet() {
    gameObject().SetActive(false);
    engine().GetTrace().Emit("magnet_off");
}

}  // namespace longbar
