/*
 * Runs a roadside bonus from draw to payout. Start draws the reward, shows it and turns the path
 * offsets into world points. The relays then call in by name: OnBtnHit requests the ad, whose
 * callback runs OpenBonus to send the runner along those points, and RewardPickup leads to
 * OnRewardHit, which pays out by Type. Type and CharacterIndex, set in Start, tie what is shown to
 * what is granted.
 */
#include "game/course/SideBonus.h"

#include <numeric>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/runner/Magnet.h"
#include "game/runner/PlayerController.h"
#include "game/ui/Haptics.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Gem:
            return "Gem";
        case RewardType::Stick:
            return "Stick";
        case RewardType::Character:
            return "Character";
        case RewardType::Magnet:
            return "Magnet";
    }
    return "?";
}

SideBonus::SideBonus() {
    BindCollider("OnBtnHit", &SideBonus::OnBtnHit);
    // The authored name OnRewardHit is bound to RewardPickup, which checks the tag first;
    // OnRewardHit itself takes no collider and does no filtering.
    BindCollider("OnRewardHit", &SideBonus::RewardPickup);
}

void SideBonus::Visit(eng::FieldVisitor& v) {
    v.Field("RewardsChance", RewardsChance);
    v.Field("RewardsObject", RewardsObject);
    v.Field("BillboardSprites", BillboardSprites);
    v.Field("magnet", magnet);
    v.Field("CharMesh", CharMesh);
    v.Field("CollectPS", CollectPS);
    v.Field("Billboard", Billboard);
    v.Field("Button_go", Button_go);
    v.Field("LocalNodePoints", LocalNodePoints);
}

void SideBonus::Awake() {
    Anim = gameObject().GetComponent<eng::Animation>();
}

// With weights 40, 30, 20, 10 and roll 75, Gem leaves 35 and Stick leaves 5, which is below 20, so
// Character is chosen. With nothing locked, Character is passed over, the roll drops to -15 and
// Magnet takes it.
RewardType SideBonus::Draw(const std::vector<int>& weights, bool hasLocked, int roll,
                           RewardType fallback) {
    for (size_t j = 0; j < weights.size() && j < static_cast<size_t>(kRewardTypes); ++j) {
        const bool skipped = !hasLocked && j == static_cast<size_t>(RewardType::Character);
        if (!skipped && roll < weights[j]) return static_cast<RewardType>(j);
        roll -= weights[j];
    }
    return fallback;
}

// The list is authored and may be short or have empty slots; both give null, which the callers
// test for.
eng::GameObject* SideBonus::RewardObject(RewardType type) const {
    const auto i = static_cast<size_t>(type);
    return i < RewardsObject.size() ? RewardsObject[i].Get() : nullptr;
}

void SideBonus::Start() {
    BtnHited = false;
    // Has to come before SetCharacter below, which hands these materials to the look.
    if (PlayerController* runner = PlayerController::Instance) CharacterMats = runner->PlayerMats;

    const eng::Vec3 origin = transform().Position();
    NodePoints.clear();
    // World positions are fixed here, so a bonus moved after Start would still send the runner
    // along the old path.
    for (const eng::Vec3& offset : LocalNodePoints) NodePoints.push_back(origin + offset);

    ShopMenu* shop = ShopMenu::Instance;
    // Without a shop in the scene nothing can be unlocked.
    const bool hasLocked = shop && shop->HasLockedCharacter();
    const int sum = std::accumulate(RewardsChance.begin(), RewardsChance.end(), 0);
    const int roll = eng::Random::Range(0, sum);
    // Passing the current Type as fallback keeps it when the weights give no choice, as with an
    // empty list.
    Type = Draw(RewardsChance, hasLocked, roll, Type);

    // Only the drawn reward is switched on and the others are not switched off, so the template
    // must have them inactive.
    if (eng::GameObject* reward = RewardObject(Type)) reward->SetActive(true);
    const auto t = static_cast<size_t>(Type);
    if (Billboard && t < BillboardSprites.size()) Billboard->SetMaterials({BillboardSprites[t]});

    if (Type == RewardType::Character && shop) {
        // The index is kept so that the pickup unlocks the same character that the mesh shows
        // here.
        CharacterIndex = shop->GetRandomLockedCharacter();
        SetCharacter(shop->GetCharacterMesh(CharacterIndex));
    }
    engine().GetTrace().Emit("bonus_draw", "object", gameObject().name, "type",
                             RewardTypeName(Type), "roll", roll, "sum", sum, "locked", hasLocked,
                             "character", Type == RewardType::Character ? CharacterIndex : -1);
}

void SideBonus::SetCharacter(std::string_view mesh) {
    if (!CharMesh) return;
    // The look swaps the first two materials for the models that need it.
    look_.Apply(*CharMesh, mesh, CharacterMats);
}

void SideBonus::OnBtnHit(eng::Collider& other) {
    if (!other.CompareTag("Player") || BtnHited) return;
    if (Button_go) Button_go->SetActive(false);
    // Set before the ad is requested, so further contacts while it is pending do nothing. An ad
    // that earns no reward does not clear it: the button works once per Start.
    BtnHited = true;
    engine().GetTrace().Emit("bonus_button", "object", gameObject().name);
    // The ad finishes later, when the bonus may be gone. The callback therefore holds a Ref and
    // tests it rather than capturing this.
    eng::Ref<SideBonus> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (SideBonus* bonus = self) bonus->OpenBonus();
    });
}

void SideBonus::OpenBonus() {
    engine().GetTrace().Emit("bonus_ad", "object", gameObject().name, "earned", true);
    if (Anim) Anim->Play("Bonus_Open");
    engine().GetTrace().Emit("bonus_open", "object", gameObject().name, "nodes", NodePoints.size());
    if (PlayerController* runner = PlayerController::Instance) runner->LockOnPath(NodePoints);
}

void SideBonus::RewardPickup(eng::Collider& other) {
    if (other.CompareTag("Player")) OnRewardHit();
}

// The reward object is hidden before the payout. A missing UIManager costs only the toast for
// bars, character and magnet, but gems are paid through it.
void SideBonus::OnRewardHit() {
    Haptics::VibrateThrottled(kPulseMs, 1);
    if (CollectPS) CollectPS->Play();
    if (eng::GameObject* reward = RewardObject(Type)) reward->SetActive(false);
    engine().GetTrace().Emit("bonus_reward", "object", gameObject().name, "type",
                             RewardTypeName(Type));

    UIManager* ui = UIManager::Instance;
    PlayerController* runner = PlayerController::Instance;
    switch (Type) {
        case RewardType::Gem:
            if (ui) ui->Toast("Collected Gems!!");
            StartCoroutine(GiveGem());
            break;
        case RewardType::Stick:
            if (ui) ui->Toast("Collected Bars!!");
            // Grows each half by the amount and rebuilds the stick from them.
            if (runner) runner->AddStick(kStickGain);
            break;
        case RewardType::Character:
            if (ui) ui->Toast("Unlocked Character!!");
            // Unlocks the character picked in Start; there is no new draw at pickup.
            if (ShopMenu* shop = ShopMenu::Instance) shop->PurchaseIndex(CharacterIndex);
            break;
        case RewardType::Magnet:
            if (ui) ui->Toast("Collected Magnet!!");
            if (magnet && runner) magnet->Activate(runner->gameObject());
            break;
    }
}

// Pays 15 batches of 20, 300 gems in all, as a coroutine so that the batches spread over several
// frames.
eng::Routine SideBonus::GiveGem() {
    eng::GameObject* source = RewardObject(RewardType::Gem);
    // Read once, so every batch starts from the same point. The reward object is already inactive
    // by now, but its transform still gives the place.
    const eng::Vec3 from = source ? source->transform().Position() : transform().Position();
    // Each batch is due a whole number of intervals after the first. Waiting
    // the interval after each batch would add the rest of a frame every time
    // (three frames of 1/60 s for 0.04 s), and the last batch would leave
    // 0.7 s after the first instead of 0.56 s.
    const double start = eng::Time::Now();
    for (int i = 0; i < kGemBatches; ++i) {
        const double due = start + i * static_cast<double>(kGemInterval);
        const double wait = due - eng::Time::Now();
        // A batch that is already due goes out without waiting, so after a long frame the late
        // ones leave together and the schedule is caught up.
        if (wait > 0) co_await eng::WaitForSeconds{static_cast<float>(wait)};
        // Looked up again for each batch, because the UI may go away during the waits.
        if (UIManager* ui = UIManager::Instance) ui->CollectGem(from, kGemBatch);
    }
}

}  // namespace longbar
