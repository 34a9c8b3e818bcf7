#pragma once
// The level scene's screen controller and the keeper of the gem wallet. For
// now it switches the start menu, the in-run HUD and the death panel, keeps
// the wallet and the progress value, counts the run's sticks, flies gems to
// the wallet and keeps the pickup streak that praises a chain of pickups; the
// HUD's art, the pooled gem icon and the ad offers join it later.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class UIManager : public eng::Behaviour {
    LB_COMPONENT(UIManager)

  public:
    static constexpr IntKey GEMKEY = prefkeys::kGemAmount;

    static inline eng::Ref<UIManager> Instance;

    eng::Ref<eng::GameObject> DeathPanel;
    eng::Ref<eng::GameObject> TouchArea;
    eng::Ref<eng::GameObject> GameHUD;
    eng::Ref<eng::GameObject> StartMenu;
    eng::Ref<eng::Text> GemCount_txt;
    eng::Ref<eng::Text> StickCount_txt;
    eng::Ref<eng::Text> Toast_txt;
    eng::Ref<eng::Text> SceneName_txt;
    std::vector<std::string> ToastLine;
    // Seconds a gem takes from where it was won to the wallet.
    float GemMoveTime = 0.6f;

    int GemCount = 0;
    int StickCount = 0;
    // What the start menu and the progress bar show.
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

    void InitiateStartMenu(int CurrentLevel);
    void SetLevelProgressBar(float t);
    void SaveStuff();
    void ShowDeathPanel();
    // The run is won on a tile of multiplier `multiplier`.
    void ShowWinPanel(int multiplier);

    // Run feedback.
    void CollectGem(const eng::Vec3& WorldPos, int Amount);
    void CollectStick(int Amount);
    void ManageToast();
    void Toast(const std::string& Text);
    int GemsInFlight() const { return static_cast<int>(flights_.size()); }

    // Control handlers.
    void StartGame();
    void RetryBtn();
    void NextLevel();

  private:
    struct GemFlight {
        eng::Vec3 start{0, 0, 0};
        float time = 0;
        int amount = 0;
    };
    void GemArrived(int amount);

    std::vector<GemFlight> flights_;
};

}  // namespace longbar
