#pragma once
// The level scene's screen controller and the only keeper of the gem wallet
// and of the run's stick count. It switches the start menu, the in-run HUD,
// the death panel and the win-side panels, flies pooled gem icons to the
// wallet, praises a chain of stick pickups, and offers the rainbow power-up
// during a run.
//
// The wallet is written to the store only when gems are spent (UseGem) and
// by SaveStuff, which the level sequence calls on retry and advance; gems won
// in a run live in memory until then.
//
// Trace: "panel" {name, visible} for every panel it shows or hides; "gem_fly",
// "gem_arrive", "stick_count", "toast", "wallet" {gems, change}, "win",
// "rainbow_offer" {clip}.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class Gem_UI;
class MenuLevel;
class ProgressBar;

class UIManager : public eng::Behaviour {
    LB_COMPONENT(UIManager)

  public:
    static constexpr IntKey GEMKEY = prefkeys::kGemAmount;

    static inline eng::Ref<UIManager> Instance;

    // Authored references, each present in a level scene.
    eng::Ref<Gem_UI> GemIcon;  // the flying icon's template
    eng::Ref<eng::RectTransform> GemCollectionPoint;
    eng::Ref<eng::GameObject> winPanel;
    eng::Ref<eng::GameObject> DeathPanel;
    eng::Ref<eng::GameObject> TouchArea;
    eng::Ref<eng::GameObject> PrizePanel;
    eng::Ref<eng::GameObject> GameHUD;
    eng::Ref<eng::GameObject> StartMenu;
    eng::Ref<eng::GameObject> GemHolder;
    // The stick counter's group, shown and hidden with the other statistics.
    eng::Ref<eng::GameObject> StickHolder;
    eng::Ref<eng::GameObject> shopMenu;
    eng::Ref<eng::GameObject> PiggyPanel;
    eng::Ref<eng::Text> GemCount_txt;
    eng::Ref<eng::Text> StickCount_txt;
    eng::Ref<eng::Text> Toast_txt;
    eng::Ref<eng::Text> SceneName_txt;
    eng::Ref<ProgressBar> LevelProgressBar;
    eng::Ref<MenuLevel> menuLevel;
    eng::Ref<eng::Animation> RainbowBtn;
    eng::Ref<eng::Animation> GemAnim;
    std::vector<std::string> ToastLine;

    int GemCount = 0;
    int StickCount = 0;
    // What the start menu and the progress bar were last handed.
    int DisplayedLevel = 0;
    float LevelProgress = 0;
    float ToastTimer = 0;
    int ToastStrike = 0;

    UIManager();
    // Created before the level sequence, which hands it the level number
    // while the scene is being created.
    int ExecutionOrder() const override { return -200; }
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    int Point() const { return StickCount; }
    bool HasChest() const { return hasChest_; }

    // Wallet.
    void AddGem(int Amount);
    bool UseGem(int Amount);
    bool HasGem(int Amount) const { return GemCount >= Amount; }
    void SaveStuff();

    // Run feedback.
    void CollectGem(const eng::Vec3& WorldPos, int Amount);
    void CollectStick(int Amount);
    void ManageToast();
    void Toast(std::string_view Text);
    void CollectChest() { hasChest_ = true; }
    int GemsInFlight() const { return inFlight_; }

    // Level flow.
    void InitiateStartMenu(int CurrentLevel);
    void SetLevelProgressBar(float t);
    void ShowWinPanel(int Multiplier);
    void ShowDeathPanel();
    void ActivateStat(bool Activate);

    // Control handlers.
    void StartGame();
    void OpenShop(bool Open);
    void RetryBtn();
    void SkipBtn();
    void OnSkipADFinished();
    void NextLevel();
    void PreviousLevel();
    void CloseWinPanel();
    void OpenPrizePanel(bool Open);
    void RainBowModeBtn();
    void RainbowMode();
    void ActivateRainbowBtn();

    // Shows or hides a panel, tracing the change; the win-side panels switch
    // their own parts through it too.
    static void SetPanel(eng::GameObject* panel, bool visible);

  private:
    void OpenShopBtn() { OpenShop(true); }
    void CloseShopBtn() { OpenShop(false); }
    void OpenPrizeBtn() { OpenPrizePanel(true); }
    void ClosePrizeBtn() { OpenPrizePanel(false); }
    void GemArrived(int amount);
    void ShowPanel(const eng::Ref<eng::GameObject>& panel, bool visible);
    void ShowGems();
    void EndRun();
    void PrimeClips();
    void RequestInterstitial();

    eng::Ref<eng::Animation> anim_;  // the controller's own player: "UI_Toast"
    bool hasChest_ = false;
    int inFlight_ = 0;
    // The balance the counter shows, so the text changes only with it.
    int shownGems_ = -1;
};

}  // namespace longbar
