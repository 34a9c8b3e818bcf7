/*
 * Turns the saved stick level into the texts, the two buy buttons and the runner's length. A gem
 * payment and a finished rewarded ad both end in Upgrade, which raises the level, saves it,
 * refreshes the controls and hands the live player its new length. CurrentLevel is a working copy
 * of the saved level; Start loads it through UpdateUpgradeBtn, so purchases count from the stored
 * value.
 */
#include "game/ui/StickUpgrade.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/SavedState.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

float StickUpgrade::GetStickSize() {
    return static_cast<float>(SavedState::Get(CurrentUpgradeKey)) * StickLengthPerLvl +
           StickLengthBase;
}

int StickUpgrade::currentLevel() {
    return SavedState::Get(CurrentUpgradeKey) + 1;
}

StickUpgrade::StickUpgrade() {
    Bind("GemUpgrade", &StickUpgrade::GemUpgrade);
    Bind("AdUpgrade", &StickUpgrade::AdUpgrade);
}

void StickUpgrade::Visit(eng::FieldVisitor& v) {
    v.Field("UpgradeCost", UpgradeCost);
    v.Field("GemNum", GemNum);
    v.Field("CurrentLevel_txt", CurrentLevel_txt);
    v.Field("GemBtn", GemBtn);
    v.Field("AdBtn", AdBtn);
}

void StickUpgrade::Start() {
    UpdateUpgradeBtn();
}

void StickUpgrade::UpdateUpgradeBtn() {
    if (!eng::Prefs::HasKey(CurrentUpgradeKey.name)) SavedState::Set(CurrentUpgradeKey, 0);
    CurrentLevel = SavedState::Get(CurrentUpgradeKey);
    const std::string level = "Lvl " + std::to_string(CurrentLevel + 1);
    std::string price = "Max";
    bool gemBtn = true;
    // With three costs, levels 0 and 1 show a price. At level 2 the test is 3 < 3, so the text
    // stays "Max" and the gem button stays up with the ad button hidden.
    const bool more = CurrentLevel >= 0 && CurrentLevel + 1 < static_cast<int>(UpgradeCost.size());
    if (more) {
        const int cost = UpgradeCost[static_cast<size_t>(CurrentLevel)];
        price = std::to_string(cost);
        // With no UIManager the wallet counts as short, so the ad button is shown.
        const UIManager* ui = UIManager::Instance;
        gemBtn = ui && ui->GemCount >= cost;
    }
    if (eng::Text* text = CurrentLevel_txt) text->text = level;
    if (eng::Text* text = GemNum) text->text = price;
    if (eng::GameObject* btn = GemBtn) btn->SetActive(gemBtn);
    if (eng::GameObject* btn = AdBtn) btn->SetActive(!gemBtn);
    engine().GetTrace().Emit("upgrade_btn", "level", level, "price", price, "gem_btn", gemBtn,
                             "ad_btn", !gemBtn);
}

void StickUpgrade::GemUpgrade() {
    // The bound reads the saved level and the index below reads CurrentLevel; they agree because
    // each refresh copies one into the other.
    if (CurrentLevel < 0 || currentLevel() >= static_cast<int>(UpgradeCost.size())) return;
    UIManager* ui = UIManager::Instance;
    // The gems paid and the level they bought are saved as one commit.
    eng::Prefs::Batch batch;
    // UseGem returns false without touching the wallet when it is short, so Upgrade runs only once
    // the price is paid.
    if (!ui || !ui->UseGem(UpgradeCost[static_cast<size_t>(CurrentLevel)])) return;
    Upgrade();
}

void StickUpgrade::AdUpgrade() {
    eng::Ref<StickUpgrade> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (StickUpgrade* upgrade = self) upgrade->OnAdFinish();
    });
}

void StickUpgrade::OnAdFinish() {
    Upgrade();
}

void StickUpgrade::Upgrade() {
    ++CurrentLevel;
    SavedState::Set(CurrentUpgradeKey, CurrentLevel);
    UpdateUpgradeBtn();
    // The same formula as GetStickSize: level 3 gives 3 x 0.1 + 1 = 1.3.
    const float length = static_cast<float>(CurrentLevel) * StickLengthPerLvl + StickLengthBase;
    if (PlayerController* player = PlayerController::Instance) player->SetStickLength(length);
    engine().GetTrace().Emit("upgrade", "level", CurrentLevel, "length", length);
}

}  // namespace longbar
