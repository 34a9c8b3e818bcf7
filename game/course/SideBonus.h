#pragma once
// A roadside billboard with a button. At level start it draws one reward by
// the authored weights and shows it on the billboard and on its path. The
// runner touching the button asks for a rewarded ad; watched to the end, the
// bonus opens and carries the runner along NodePoints past the reward, whose
// pickup grants it.
//
// The draw subtracts every weight it passes, also the Character weight it
// skips when the player owns every character: that share then falls to the
// next type, Magnet.
//
// The button and the reward's pickup reach OnBtnHit and OnRewardHit through
// relays authored in the bonus's template (CollidersMassager listeners).
//
// Trace: "bonus_draw" {object, type, roll, sum, locked, character};
// "bonus_button" {object}; "bonus_ad" {object, earned}; "bonus_open"
// {object, nodes}; "bonus_reward" {object, type}.

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/course/ColliderEvent.h"
#include "game/runner/CharacterLook.h"

namespace eng {
class Animation;
class Collider;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace eng

namespace longbar {

class Magnet;

enum class RewardType { Gem = 0, Stick = 1, Character = 2, Magnet = 3 };

const char* RewardTypeName(RewardType type);

class SideBonus : public eng::Behaviour, public ColliderReceiver {
    LB_COMPONENT(SideBonus)

  public:
    static constexpr int kRewardTypes = 4;
    static constexpr int kGemBatches = 15;
    static constexpr int kGemBatch = 20;
    static constexpr float kGemInterval = 0.04f;
    static constexpr float kStickGain = 2.5f;
    static constexpr int kPulseMs = 20;

    // Authored; the arrays hold one entry per RewardType.
    std::vector<int> RewardsChance;
    std::vector<eng::Ref<eng::GameObject>> RewardsObject;
    // The billboard's picture per reward: a material for its panel.
    std::vector<eng::AssetRef<eng::Material>> BillboardSprites;
    eng::Ref<Magnet> magnet;
    eng::Ref<eng::SkinnedMeshRenderer> CharMesh;
    eng::Ref<eng::ParticleSystem> CollectPS;
    eng::Ref<eng::MeshRenderer> Billboard;
    eng::Ref<eng::GameObject> Button_go;
    // Offsets from the bonus along the world axes, not turned with it.
    std::vector<eng::Vec3> LocalNodePoints;

    std::vector<eng::AssetRef<eng::Material>> CharacterMats;
    bool BtnHited = false;
    eng::Ref<eng::Animation> Anim;
    int CharacterIndex = 0;
    std::vector<eng::Vec3> NodePoints;
    RewardType Type = RewardType::Gem;

    SideBonus();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void OnBtnHit(eng::Collider& other);
    void OpenBonus();
    void OnRewardHit();
    void SetCharacter(std::string_view mesh);
    eng::Routine GiveGem();

    // The draw on its own: a roll in [0, sum of the weights) walked through
    // the weights in order, Character skipped unless `hasLocked`. `fallback`
    // is kept when the walk ends without a choice.
    static RewardType Draw(const std::vector<int>& weights, bool hasLocked, int roll,
                           RewardType fallback);

  private:
    // The reward pickup's relay entry: only the runner's body collects.
    void RewardPickup(eng::Collider& other);
    eng::GameObject* RewardObject(RewardType type) const;

    CharacterLook look_;
};

}  // namespace longbar
