#pragma once
// The level scene's screen controller and the keeper of the gem wallet. For
// now it switches the start menu, the in-run HUD and the death panel, keeps
// the wallet and the progress value; the HUD's widgets, gem flights, toasts
// and ad offers join it later.

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace longbar {

class UIManager : public eng::Behaviour {
    LB_COMPONENT(UIManager)

  public:
    static constexpr std::string_view GEMKEY = "GemAmount";

    static inline eng::Ref<UIManager> Instance;

    eng::Ref<eng::GameObject> DeathPanel;
    eng::Ref<eng::GameObject> TouchArea;
    eng::Ref<eng::GameObject> GameHUD;
    eng::Ref<eng::GameObject> StartMenu;

    int GemCount = 0;
    int StickCount = 0;
    // What the start menu and the progress bar show.
    int DisplayedLevel = 0;
    float LevelProgress = 0;

    UIManager();
    // Created before the level sequence, which hands it the level number
    // while the scene is being created.
    int ExecutionOrder() const override { return -200; }
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    int Point() const { return StickCount; }

    void InitiateStartMenu(int CurrentLevel);
    void SetLevelProgressBar(float t);
    void SaveStuff();
    void ShowDeathPanel();

    // Control handlers.
    void StartGame();
    void RetryBtn();
    void NextLevel();
};

}  // namespace longbar
