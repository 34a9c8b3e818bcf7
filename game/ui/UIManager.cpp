#include "game/ui/UIManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerController.h"

namespace longbar {

namespace {
void Show(const eng::Ref<eng::GameObject>& panel, bool visible) {
    if (panel) panel->SetActive(visible);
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
}

void UIManager::Awake() {
    Instance = this;
    GemCount = eng::PlayerPrefs::GetInt(std::string(GEMKEY), 0);
}

void UIManager::Start() {
    StickCount = 0;
    Show(GameHUD, false);
    Show(StartMenu, true);
}

void UIManager::InitiateStartMenu(int CurrentLevel) {
    DisplayedLevel = CurrentLevel;
    engine().GetTrace().Emit("level_shown", {{"level", CurrentLevel}});
}

void UIManager::SetLevelProgressBar(float t) {
    LevelProgress = t;
}

void UIManager::SaveStuff() {
    eng::PlayerPrefs::SetInt(std::string(GEMKEY), GemCount);
}

void UIManager::ShowDeathPanel() {
    Show(DeathPanel, true);
    engine().GetTrace().Emit("panel", {{"name", "DeathPanel"}});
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
