#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedState.h"
#include "game/runner/PlayerController.h"
#include "game/ui/CharacterPiggy.h"
#include "game/ui/Gem_UI.h"
#include "game/ui/MenuLevel.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/WinPanel.h"
#include "services/ads/VelmoAdManager.h"
#include "services/pool/Pool.h"

namespace longbar {

namespace {

// A widget the scene leaves out simply shows nothing.
// Into the widget's own string: once it has the room, no allocation.
void Show(const eng::Ref<eng::Text>& widget, std::string_view text) {
    if (widget) widget->text.assign(text);
}

// Decimal text written into the widget's own buffer, with no temporary
// string (the counters change during a run).
void ShowNumber(const eng::Ref<eng::Text>& widget, int value) {
    if (!widget) return;
    std::array<char, 16> digits{};
    const int n = std::snprintf(digits.data(), digits.size(), "%d", value);
    widget->text.assign(digits.data(), static_cast<size_t>(n));
}

constexpr float kRainbowFirstOffer = 3;
// Room in the toast label for the texts the course's bonuses show.
constexpr size_t kToastRoom = 32;
constexpr float kRainbowRetry = 2;

}  // namespace

UIManager::UIManager() {
    Bind("StartGame", &UIManager::StartGame);
    Bind("RetryBtn", &UIManager::RetryBtn);
    Bind("SkipBtn", &UIManager::SkipBtn);
    Bind("NextLevel", &UIManager::NextLevel);
    Bind("PreviousLevel", &UIManager::PreviousLevel);
    Bind("CloseWinPanel", &UIManager::CloseWinPanel);
    Bind("RainBowModeBtn", &UIManager::RainBowModeBtn);
    Bind("ActivateRainbowBtn", &UIManager::ActivateRainbowBtn);
    // Buttons call without arguments: one name for each direction.
    Bind("OpenShop", &UIManager::OpenShopBtn);
    Bind("CloseShop", &UIManager::CloseShopBtn);
    Bind("OpenPrizePanel", &UIManager::OpenPrizeBtn);
    Bind("ClosePrizePanel", &UIManager::ClosePrizeBtn);
}

void UIManager::Visit(eng::FieldVisitor& v) {
    v.Field("GemIcon", GemIcon);
    v.Field("GemCollectionPoint", GemCollectionPoint);
    v.Field("winPanel", winPanel);
    v.Field("DeathPanel", DeathPanel);
    v.Field("TouchArea", TouchArea);
    v.Field("PrizePanel", PrizePanel);
    v.Field("GameHUD", GameHUD);
    v.Field("StartMenu", StartMenu);
    v.Field("GemHolder", GemHolder);
    v.Field("StickHolder", StickHolder);
    v.Field("shopMenu", shopMenu);
    v.Field("PiggyPanel", PiggyPanel);
    v.Field("GemCount_txt", GemCount_txt);
    v.Field("StickCount_txt", StickCount_txt);
    v.Field("Toast_txt", Toast_txt);
    v.Field("SceneName_txt", SceneName_txt);
    v.Field("LevelProgressBar", LevelProgressBar);
    v.Field("menuLevel", menuLevel);
    v.Field("RainbowBtn", RainbowBtn);
    v.Field("GemAnim", GemAnim);
    v.Field("ToastLine", ToastLine);
}

void UIManager::Awake() {
    // The shop panel starts inactive, so its own creation has not run yet.
    eng::GameObject* shop = shopMenu;
    ShopMenu::Instance = shop ? shop->GetComponent<ShopMenu>() : nullptr;
    Instance = this;
    GemCount = SavedState::Get(GEMKEY);
    ShowGems();
    if (ProgressBar* bar = LevelProgressBar) bar->Initiate();
    anim_ = gameObject().GetComponent<eng::Animation>();
    // Toasts come mid-run; the label has room for the longest at once.
    if (eng::Text* toast = Toast_txt) {
        size_t longest = kToastRoom;
        for (const std::string& line : ToastLine) longest = std::max(longest, line.size());
        toast->text.reserve(longest);
    }
}

void UIManager::Start() {
    StickCount = 0;
    ShowNumber(StickCount_txt, 0);
    hasChest_ = false;
    ShowPanel(GameHUD, false);
    ShowPanel(StartMenu, true);
    if (ShopMenu* shop = ShopMenu::Instance) shop->SetCharacterMesh();
    Show(SceneName_txt, eng::SceneManager::ActiveSceneName());
    if (RainbowBtn) ShowPanel(&RainbowBtn->gameObject(), false);
    // Icons are copied now, so gems won in the run take copies instead of
    // building them mid-run.
    if (GemIcon) Pool::GetPool(*GemIcon);
    PrimeClips();
    VelmoAdManager::ShowBannerAd();
}

void UIManager::PrimeClips() {
    // Playing each run-time clip once now, while its panel is hidden, binds
    // its curves and sizes the player's lists, so the first gem, praise or
    // offer of the run plays without allocating. The values each leaves are
    // overwritten by the real play.
    // Its room for every clip's bindings too, which a hidden panel's player
    // would otherwise make when the panel is first shown.
    auto prime = [](eng::Animation* player, std::string_view clip) {
        if (!player) return;
        player->ReserveBindings();
        if (clip.empty()) {
            player->Play();
        } else {
            player->Play(clip);
        }
        player->Stop();
    };
    prime(RainbowBtn, "RainbowBtn_1");
    prime(RainbowBtn, "RainbowBtn_0");
    prime(GemAnim, {});
    prime(anim_, "UI_Toast");
}

void UIManager::Update() {
    ToastTimer = std::max(0.0f, ToastTimer - eng::Time::DeltaTime());
}

void UIManager::ShowPanel(const eng::Ref<eng::GameObject>& panel, bool visible) {
    SetPanel(panel, visible);
}

void UIManager::SetPanel(eng::GameObject* panel, bool visible) {
    if (!panel) return;
    const bool was = panel->ActiveSelf();
    panel->SetActive(visible);
    if (was != visible) {
        eng::Engine::Current().GetTrace().Emit("panel", "name", panel->name, "visible", visible);
    }
}

void UIManager::ShowGems() {
    if (GemCount == shownGems_) return;
    shownGems_ = GemCount;
    ShowNumber(GemCount_txt, GemCount);
}

void UIManager::AddGem(int Amount) {
    if (eng::Animation* pulse = GemAnim) {
        pulse->Rewind();
        pulse->Play();
    }
    // Saturating, so a wallet at the limit stays there instead of wrapping
    // to a negative balance.
    GemCount = eng::SaturatingAdd(GemCount, Amount);
    ShowGems();
    engine().GetTrace().Emit("wallet", "gems", GemCount, "change", Amount);
}

bool UIManager::UseGem(int Amount) {
    if (GemCount < Amount) return false;
    GemCount -= Amount;
    ShowGems();
    SavedState::Set(GEMKEY, GemCount);
    engine().GetTrace().Emit("wallet", "gems", GemCount, "change", -Amount);
    return true;
}

void UIManager::SaveStuff() {
    SavedState::Set(GEMKEY, GemCount);
}

void UIManager::CollectGem(const eng::Vec3& WorldPos, int Amount) {
    eng::Vec3 start = WorldPos;
    if (const eng::Camera* cam = eng::Camera::Main()) start = cam->WorldToScreenPoint(WorldPos);
    eng::Vec3 end = start;
    if (const eng::RectTransform* point = GemCollectionPoint) {
        const eng::Vec2 c = point->ScreenRect().Center();
        end = {c.x, c.y, 0};
    }
    Gem_UI* icon = GemIcon;
    if (!icon) return;
    // A plain pointer keeps the callback inside std::function's own buffer,
    // so a pickup allocates nothing. It cannot dangle: the icon flies under
    // this controller's canvas and is destroyed with it.
    Gem_UI* flying = icon->Create(
        start, end, Amount, [ui = this](int amount) { ui->GemArrived(amount); }, &transform());
    if (!flying) return;
    ++inFlight_;
    engine().GetTrace().Emit("gem_fly", "amount", Amount, "in_flight", inFlight_, "screen",
                             std::array{start.x, start.y});
}

void UIManager::GemArrived(int amount) {
    --inFlight_;
    AddGem(amount);
    engine().GetTrace().Emit("gem_arrive", "amount", amount, "gems", GemCount, "in_flight",
                             inFlight_);
}

void UIManager::CollectStick(int Amount) {
    StickCount += Amount;
    ShowNumber(StickCount_txt, StickCount);
    engine().GetTrace().Emit("stick_count", "amount", Amount, "count", StickCount);
}

void UIManager::ManageToast() {
    if (ToastTimer <= 0) {
        ToastStrike = 0;
        ToastTimer = 1;
        return;
    }
    ++ToastStrike;
    if (ToastStrike >= 8) {
        if (!ToastLine.empty()) {
            const int pick = eng::Random::Range(0, static_cast<int>(ToastLine.size()));
            Toast(ToastLine[static_cast<size_t>(pick)]);
        }
        ToastTimer = 0;
    } else {
        ToastTimer = 1;
    }
}

void UIManager::Toast(std::string_view Text) {
    Show(Toast_txt, Text);
    if (eng::Animation* player = anim_) player->Play("UI_Toast");
    engine().GetTrace().Emit("toast", "text", Text);
}

void UIManager::InitiateStartMenu(int CurrentLevel) {
    DisplayedLevel = CurrentLevel;
    if (MenuLevel* dots = menuLevel) dots->SetLevelNum(CurrentLevel);
    if (ProgressBar* bar = LevelProgressBar) bar->SetLevelNum(CurrentLevel);
    engine().GetTrace().Emit("level_shown", "level", CurrentLevel);
}

void UIManager::SetLevelProgressBar(float t) {
    LevelProgress = t;
    if (ProgressBar* bar = LevelProgressBar) bar->SetFillAmount(t);
}

void UIManager::RequestInterstitial() {
    // Asked in the same frame as the panel change, which it does not delay.
    const GameManager* game = GameManager::Instance;
    if (game && game->CanShowInterstitial()) VelmoAdManager::ShowInterstitialAd();
}

void UIManager::EndRun() {
    // The offer must not come back on the win or death panel, nor a retry of
    // it pending from before.
    CancelInvoke("ActivateRainbowBtn");
    if (RainbowBtn) ShowPanel(&RainbowBtn->gameObject(), false);
}

void UIManager::ShowWinPanel(int Multiplier) {
    EndRun();
    RequestInterstitial();
    if (LevelProgressBar) ShowPanel(&LevelProgressBar->gameObject(), false);
    engine().GetTrace().Emit("win", "multiplier", Multiplier, "sticks", StickCount);
    ShowPanel(winPanel, true);
    eng::GameObject* panel = winPanel;
    if (WinPanel* win = panel ? panel->GetComponent<WinPanel>() : nullptr)
        win->Activate(Multiplier);
}

void UIManager::ShowDeathPanel() {
    RequestInterstitial();
    EndRun();
    ActivateStat(false);
    ShowPanel(DeathPanel, true);
}

void UIManager::ActivateStat(bool Activate) {
    ShowPanel(GemHolder, Activate);
    if (LevelProgressBar) ShowPanel(&LevelProgressBar->gameObject(), Activate);
    ShowPanel(StickHolder, Activate);
}

void UIManager::StartGame() {
    ShowPanel(TouchArea, false);
    if (PlayerController* player = PlayerController::Instance) player->StartMoving();
    ShowPanel(StartMenu, false);
    ShowPanel(GameHUD, true);
    Invoke("ActivateRainbowBtn", kRainbowFirstOffer);
}

void UIManager::ActivateRainbowBtn() {
    if (!VelmoAdManager::IsRewardedAdReady()) {
        Invoke("ActivateRainbowBtn", kRainbowRetry);
        return;
    }
    static constexpr std::array<std::string_view, 2> kClips = {"RainbowBtn_0", "RainbowBtn_1"};
    const std::string_view clip = kClips[eng::Random::Range(0, 2) == 0 ? 0 : 1];
    if (!RainbowBtn) return;
    // Played once shown, so the clip's first values are the first the
    // player sees.
    ShowPanel(&RainbowBtn->gameObject(), true);
    RainbowBtn->Play(clip);
    engine().GetTrace().Emit("rainbow_offer", "clip", clip);
}

void UIManager::RainBowModeBtn() {
    eng::Ref<UIManager> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (UIManager* ui = self) ui->RainbowMode();
    });
}

void UIManager::RainbowMode() {
    if (PlayerController* player = PlayerController::Instance) player->GoRainbowMode();
    if (RainbowBtn) ShowPanel(&RainbowBtn->gameObject(), false);
}

void UIManager::OpenShop(bool Open) {
    ShowPanel(shopMenu, Open);
}

void UIManager::RetryBtn() {
    if (GameManager* game = GameManager::Instance) game->ReloadScene();
}

void UIManager::SkipBtn() {
    eng::Ref<UIManager> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (UIManager* ui = self) ui->OnSkipADFinished();
    });
}

void UIManager::OnSkipADFinished() {
    NextLevel();
}

void UIManager::NextLevel() {
    if (GameManager* game = GameManager::Instance) game->LoadNextLevel();
}

void UIManager::PreviousLevel() {
    // Index 0 is the boot scene: the first level has no level before it.
    const int previous = eng::SceneManager::ActiveSceneIndex() - 1;
    if (previous >= 1) eng::SceneManager::LoadScene(previous);
}

void UIManager::CloseWinPanel() {
    eng::GameObject* panel = PiggyPanel;
    if (CharacterPiggy* piggy = panel ? panel->GetComponent<CharacterPiggy>() : nullptr) {
        piggy->ActivatePanel();
    } else {
        NextLevel();
    }
}

void UIManager::OpenPrizePanel(bool Open) {
    ShowPanel(PrizePanel, Open);
    if (Open) ShowPanel(winPanel, false);
}

}  // namespace longbar
