#pragma once
// The display rig: the 3D content shown inside panels, one display at a
// time: the win panel's confetti and gem bursts, the shop's character
// preview, the chest of the chest offer and the progress panel's character.
// One rig lives for the whole run: the boot scene creates it and it keeps
// itself across level loads, so no level scene holds one.
//
// The displays stand apart from the course with the rig's own camera; the
// desktop draws what that camera sees into the panel that shows it, and
// headless the same state is in the trace.
//
// Trace: "render_pack" {mode} for each switch; "render_pack_burst" {play}
// when a burst starts after clearing the other; the bodies' dressing is
// CharacterLook's "character" event.

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/runner/CharacterLook.h"

namespace eng {
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace eng

namespace longbar {

enum class RenderMode { Particle = 0, Shop = 1, Chest = 2, Piggy = 3, None = 4 };

const char* RenderModeName(RenderMode mode);

class RenderPack : public eng::Behaviour {
    LB_COMPONENT(RenderPack)

  public:
    static inline eng::Ref<RenderPack> Instance;

    eng::Ref<eng::ParticleSystem> ConfettiPs;
    eng::Ref<eng::ParticleSystem> GemPs;
    eng::Ref<eng::SkinnedMeshRenderer> ShopRenderer;
    eng::Ref<eng::SkinnedMeshRenderer> PiggyRenderer;
    eng::Ref<eng::GameObject> ParticlePack;
    eng::Ref<eng::GameObject> CharacterPack;
    eng::Ref<eng::GameObject> ChestPack;
    eng::Ref<eng::GameObject> CharacterPiggyPack;
    std::vector<eng::AssetRef<eng::Material>> PlayerMats;

    std::map<RenderMode, eng::Ref<eng::GameObject>> Packs;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;

    void ActivatePack(RenderMode mode);
    void PlayConfetti();
    void PlayGem();
    void SetShopCharacter(std::string_view mesh);
    void SetPiggyCharacter(std::string_view mesh);

    // The display shown last; None before the first switch.
    RenderMode Mode() const { return mode_; }

    // The same calls on the run's rig, when there is one: a level played
    // without the boot scene (tests, level checks) simply has no displays.
    static void Activate(RenderMode mode);
    static void ShopCharacter(std::string_view mesh);

  private:
    void Burst(eng::ParticleSystem* play, eng::ParticleSystem* clear, std::string_view name);

    RenderMode mode_ = RenderMode::None;
    CharacterLook shopLook_;
    CharacterLook piggyLook_;
};

}  // namespace longbar
