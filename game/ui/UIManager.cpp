#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedState.h"
#include "game/runner/PlayerController.h"

namespace longbar {

namespace {
void Show(const eng::Ref<eng::GameObject>& panel, bool visible) {
    if (panel) panel->SetActive(visible);
}

// A widget the scene leaves out simply shows nothing.
void Show(const eng::Ref<eng::Text>& widget, const std::string& text) {
    if (widget) widget->text = text;
}
}  // namespace

UIManager::UIManager() {
    Bind("StartGame", &UIManager::StartGame);
    Bind("RetryBtn", &UIManager::RetryBtn);
    Bind("NextLevel", &UIManager::NextLevel);
}

void UIManager::Visit(eng::FieldVisitor& v) {
    v.Field("DeathPanel", DeathPanel);
    v.Field("TouchArea", TouchArea);
    v.Field("GameHUD", GameHUD);
    v.Field("StartMenu", StartMenu);
    v.Field("GemCount_txt", GemCount_txt);
    v.Field("StickCount_txt", StickCount_txt);
    v.Field("Toast_txt", Toast_txt);
    v.Field("SceneName_txt", SceneName_txt);
    v.Field("ToastLine", ToastLine);
    v.Field("GemMoveTime", GemMoveTime);
}

void UIManager::Awake() {
    Instance = this;
    GemCount = SavedState::Get(GEMKEY);
    Show(GemCount_txt, std::to_string(GemCount));
    // Several gems fly at once; the list is reused, never rebuilt.
    flights_.reserve(16);
}

void UIManager::Start() {
    StickCount = 0;
    Show(StickCount_txt, "0");
    Show(GameHUD, false);
    Show(StartMenu, true);
    Show(SceneName_txt, eng::SceneManager::ActiveSceneName());
}

void UIManager::Update() {
    const float dt = eng::Time::DeltaTime();
    ToastTimer = std::max(0.0f, ToastTimer - dt);
    for (size_t i = 0; i < flights_.size();) {
        GemFlight& flight = flights_[i];
        flight.time += dt;
        // Pays exactly once, however far the last frame overshoots.
        if (flight.time >= GemMoveTime) {
            const int amount = flight.amount;
            flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(i));
            GemArrived(amount);
        } else {
            ++i;
        }
    }
}

void UIManager::CollectGem(const eng::Vec3& WorldPos, int Amount) {
    eng::Vec3 start = WorldPos;
    if (const eng::Camera* cam = eng::Camera::Main()) start = cam->WorldToScreenPoint(WorldPos);
    flights_.push_back({start, 0, Amount});
    engine().GetTrace().Emit("gem_fly", "amount", Amount, "in_flight", flights_.size(), "screen",
                             std::array{start.x, start.y});
}

void UIManager::GemArrived(int amount) {
    GemCount = eng::SaturatingAdd(GemCount, amount);
    Show(GemCount_txt, std::to_string(GemCount));
    engine().GetTrace().Emit("gem_arrive", "amount", amount, "gems", GemCount, "in_flight",
                             flights_.size());
}

void UIManager::CollectStick(int Amount) {
    StickCount += Amount;
    Show(StickCount_txt, std::to_string(StickCount));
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

void UIManager::Toast(const std::string& Text) {
    Show(Toast_txt, Text);
    engine().GetTrace().Emit("toast", "text", Text);
}

void UIManager::InitiateStartMenu(int CurrentLevel) {
    DisplayedLevel = CurrentLevel;
    engine().GetTrace().Emit("level_shown", "level", CurrentLevel);
}

void UIManager::SetLevelProgressBar(float t) {
    LevelProgress = t;
}

void UIManager::SaveStuff() {
    SavedState::Set(GEMKEY, GemCount);
}

void UIManager::ShowDeathPanel() {
    Show(DeathPanel, true);
    engine().GetTrace().Emit("panel", "name", "DeathPanel");
}

void UIManager::ShowWinPanel(int multiplier) {
    // The win panel itself (reward, 5X offer, prize boxes) comes with the win
    // flow; the run's result is already what it will show.
    engine().GetTrace().Emit("win", "multiplier", multiplier, "sticks", StickCount);
}

void UIManager::StartGame() {
    Show(TouchArea, false);
    if (PlayerController* player = PlayerController::Instance) player->StartMoving();
    Show(StartMenu, false);
    Show(GameHUD, true);
}

void UIManager::RetryBtn() {
    if (GameManager* game = GameManager::Instance) game->ReloadScene();
}

void UIManager::NextLevel() {
    if (GameManager* game = GameManager::Instance) game->LoadNextLevel();
}

}  // namespace longbar
