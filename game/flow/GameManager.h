#pragma once
// The level sequence: one per level scene. Works out which level this is,
// shows its number, picks the scenery, reports level start and end, feeds the
// progress bar, and reloads the level (retry) or moves on (advance).
//
// Three numbers name a level: the scene index (saved under "CurrentLevel"),
// the level number parsed from the scene name (CurrentLevel), and the
// displayed number (CurrentLevel + "LoopNum" x LoopLevelCount).

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/PrefKeys.h"
#include "platform/ProgressionAnalytics.h"
#include "services/remote/Difficulty_Remote.h"

namespace longbar {

class GameManager : public eng::Behaviour {
    LB_COMPONENT(GameManager)

  public:
    static constexpr IntKey LEVELKEY = prefkeys::kCurrentLevel;
    static constexpr IntKey LEVELOFFSET = prefkeys::kLvlOffset;
    static constexpr IntKey LOOPNUM = prefkeys::kLoopNum;
    static constexpr IntKey PRELEVEL = prefkeys::kPreLevel;
    static constexpr int kTargetFrameRate = 300;
    static constexpr float kAmbientIntensity = 0.4f;

    static inline eng::Ref<GameManager> Instance;

    int LoopStartIndex = 1;
    int LoopLevelCount = 0;
    // The difficulty list: its lookup follows the asset's authored default
    // list, not the copy refreshed from the remote configuration. None: no
    // position has alternatives.
    eng::AssetRef<Difficulty_Remote> DifficultyData;
    eng::Ref<eng::Transform> Player;
    eng::Ref<eng::Transform> FinishLine;
    float LevelLength = 0;
    int CurrentLevel = 0;
    int CurrentSceneIndex = 0;

    // Its creation runs before the other components of the level scene so
    // that the scenery is chosen before the finish zone picks its variant.
    int ExecutionOrder() const override { return -100; }
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    bool CanShowInterstitial() const { return CurrentLevel > 1; }
    void ReloadScene();
    void LoadNextLevel();
    void SendAnalyticData(ProgressionStatus status);

    // The level number of a level scene's name: its second underscore-
    // separated part ("Level_12_City" is 12). False when that part is not a
    // decimal integer.
    static bool ParseLevelNumber(std::string_view sceneName, int& levelNumber);
    // Cloudy on multiples of 5; otherwise the city of level / 20 cycled
    // through envCount sceneries.
    static int ChooseEnviroment(int levelNumber, int envCount);
    // The difficulty pair lookup: the return value is added to the candidate;
    // `offset` is what the next advance skips.
    int DifficultyOffset(int candidate, int& offset) const;
};

}  // namespace longbar
