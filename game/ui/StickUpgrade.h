#pragma once
// The permanent stick-length upgrade in the start menu: each level bought
// adds 0.1 to the length the runner starts every level with. It is bought
// with gems from the authored cost table, or for a rewarded ad when the
// wallet is short. A table of N entries allows N - 1 upgrades; its last
// entry is never charged.
//
// The controls are refreshed when the group first becomes active and after
// each upgrade only, so gems spent elsewhere while the start menu is open
// show on them at the next upgrade or level.
//
// Trace: "upgrade_btn" {level, price, gem_btn, ad_btn} for each refresh (the
// two texts as shown); "upgrade" {level, length} for each upgrade.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class StickUpgrade : public eng::Behaviour {
    LB_COMPONENT(StickUpgrade)

  public:
    static constexpr IntKey CurrentUpgradeKey = prefkeys::kCubeUp;
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static constexpr float StickLengthBase = 1.0f;
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static constexpr float StickLengthPerLvl = 0.1f;

    // 1 + 0.1 x the saved upgrade level.
    static float GetStickSize();
    // The level shown to the player: the saved level + 1.
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static int currentLevel();

    std::vector<int> UpgradeCost;
    eng::Ref<eng::Text> GemNum;
    eng::Ref<eng::Text> CurrentLevel_txt;
    eng::Ref<eng::GameObject> GemBtn;
    eng::Ref<eng::GameObject> AdBtn;

    int CurrentLevel = 0;

    StickUpgrade();
    void Visit(eng::FieldVisitor& v) override;
    void Start() override;

    void UpdateUpgradeBtn();
    void GemUpgrade();
    void AdUpgrade();
    void OnAdFinish();
    void Upgrade();
};

}  // namespace longbar
