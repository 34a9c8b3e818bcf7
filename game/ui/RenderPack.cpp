/*
 * Switches the packs on and off by mode, plays one particle burst while stopping the other, and
 * hands mesh names to the looks that dress the two bodies. Awake has to run first: it publishes
 * Instance, which the static calls go through, and fills Packs, which ActivatePack walks. The
 * static calls do nothing while Instance is empty.
 */
#include "game/ui/RenderPack.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace longbar {

const char* RenderModeName(RenderMode mode) {
    switch (mode) {
        case RenderMode::Particle:
            return "Particle";
        case RenderMode::Shop:
            return "Shop";
        case RenderMode::Chest:
            return "Chest";
        case RenderMode::Piggy:
            return "Piggy";
        case RenderMode::None:
            break;
    }
    return "None";
}

void RenderPack::Visit(eng::FieldVisitor& v) {
    v.Field("ConfettiPs", ConfettiPs);
    v.Field("GemPs", GemPs);
    v.Field("ShopRenderer", ShopRenderer);
    v.Field("PiggyRenderer", PiggyRenderer);
    v.Field("ParticlePack", ParticlePack);
    v.Field("CharacterPack", CharacterPack);
    v.Field("ChestPack", ChestPack);
    v.Field("CharacterPiggyPack", CharacterPiggyPack);
    v.Field("PlayerMats", PlayerMats);
}

void RenderPack::Awake() {
    Instance = this;
    engine().KeepAcrossLoads(gameObject());
    // Packs takes its entries from the fields as they are now; a pack field changed later doesn't
    // reach the map.
    Packs = {{RenderMode::Particle, ParticlePack},
             {RenderMode::Shop, CharacterPack},
             {RenderMode::Chest, ChestPack},
             {RenderMode::Piggy, CharacterPiggyPack}};
}

// None has no entry in Packs, so passing it turns the listed displays off. With Shop,
// CharacterPack goes on and the other three go off.
void RenderPack::ActivatePack(RenderMode mode) {
    for (auto& [packMode, pack] : Packs) {
        if (eng::GameObject* display = pack) display->SetActive(packMode == mode);
    }
    mode_ = mode;
    engine().GetTrace().Emit("render_pack", "mode", RenderModeName(mode));
}

// Either system may be null and is then skipped; the trace event is sent all the same.
void RenderPack::Burst(eng::ParticleSystem* play, eng::ParticleSystem* clear,
                       std::string_view name) {
    if (clear) clear->Stop(true, true);
    if (play) play->Play(true);
    engine().GetTrace().Emit("render_pack_burst", "play", name);
}

void RenderPack::PlayConfetti() {
    Burst(ConfettiPs, GemPs, "confetti");
}

void RenderPack::PlayGem() {
    Burst(GemPs, ConfettiPs, "gem");
}

// The shop and piggy bodies have a CharacterLook each, so dressing one leaves the other's look
// state alone.
void RenderPack::SetShopCharacter(std::string_view mesh) {
    if (eng::SkinnedMeshRenderer* body = ShopRenderer) shopLook_.Apply(*body, mesh, PlayerMats);
}

void RenderPack::SetPiggyCharacter(std::string_view mesh) {
    if (eng::SkinnedMeshRenderer* body = PiggyRenderer) piggyLook_.Apply(*body, mesh, PlayerMats);
}

void RenderPack::Activate(RenderMode mode) {
    if (RenderPack* rig = Instance) rig->ActivatePack(mode);
}

void RenderPack::ShopCharacter(std::string_view mesh) {
    if (RenderPack* rig = Instance) rig->SetShopCharacter(mesh);
}

}  // namespace longbar
