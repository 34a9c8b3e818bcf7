#include "game/flow/GameManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/course/FinishStep.h"
#include "game/flow/Enviroment.h"
#include "game/flow/SavedState.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "platform/Platform.h"

namespace longbar {

void GameManager::Visit(eng::FieldVisitor& v) {
    v.Field("LoopStartIndex", LoopStartIndex);
    v.Field("LoopLevelCount", LoopLevelCount);
    v.Field("DifficultyData", DifficultyData);
}

bool GameManager::ParseLevelNumber(std::string_view sceneName, int& levelNumber) {
    const size_t first = sceneName.find('_');
    if (first == std::string_view::npos) return false;
    std::string_view part = sceneName.substr(first + 1);
    part = part.substr(0, part.find('_'));
    if (part.empty()) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return false;
    levelNumber = value;
    return true;
}

int GameManager::ChooseEnviroment(int levelNumber, int envCount) {
    if (levelNumber % 5 == 0) return static_cast<int>(EnviromentType::Cloudy);
    if (envCount <= 0) return 0;
    // A floating-point repeat, so a negative level number still lands in range.
    const float t = static_cast<float>(levelNumber / 20);
    const float length = static_cast<float>(envCount);
    return static_cast<int>(t - std::floor(t / length) * length);
}

int GameManager::DifficultyOffset(int candidate, int& offset) const {
    if (!DifficultyData) {
        offset = 0;
        return 0;
    }
    return DifficultyData->LevelOffset(candidate, offset);
}

void GameManager::Awake() {
    eng::Time::SetTargetFrameRate(kTargetFrameRate);
    Instance = this;
    CurrentSceneIndex = SavedState::Get(LEVELKEY);
    const eng::Engine::SceneInfo* scene = engine().GetScene(engine().ActiveScene());
    const std::string sceneName = scene ? scene->name : std::string();
    if (!ParseLevelNumber(sceneName, CurrentLevel)) {
        eng::Log::Error("Level scene name has no level number: " + sceneName);
        CurrentLevel = 0;
    }
    if (UIManager* ui = UIManager::Instance) {
        ui->InitiateStartMenu(
            eng::SaturatingMulAdd(LoopLevelCount, SavedState::Get(LOOPNUM), CurrentLevel));
    }
    if (Enviroment* environment = Enviroment::Instance) {
        environment->SetEnviromentType(
            static_cast<EnviromentType>(ChooseEnviroment(CurrentLevel, environment->EnvCount)));
    }
    eng::RenderSettings::Current().ambientIntensity = kAmbientIntensity;
}

void GameManager::Start() {
    if (CurrentLevel > SavedState::Get(PRELEVEL)) SendAnalyticData(ProgressionStatus::Start);
    SavedState::Set(PRELEVEL, CurrentLevel);
    if (PlayerController* player = PlayerController::Instance) Player = &player->transform();
    if (FinishStep* finish = FinishStep::Instance) FinishLine = &finish->transform();
    if (Player && FinishLine) LevelLength = FinishLine->Position().z - Player->Position().z;
}

void GameManager::Update() {
    PlayerController* player = PlayerController::Instance;
    if (!player || !player->InPlay() || !Player || !FinishLine) return;
    const float remaining = FinishLine->Position().z - Player->Position().z;
    // A runner that starts at (or past) the finish has nothing left to cover.
    const float fraction =
        remaining < 0 || LevelLength <= 0 ? 1.0f : 1.0f - remaining / LevelLength;
    if (UIManager* ui = UIManager::Instance) ui->SetLevelProgressBar(fraction);
}

void GameManager::ReloadScene() {
    const eng::Engine::SceneInfo* scene = engine().GetScene(engine().ActiveScene());
    eng::SceneManager::LoadScene(scene ? scene->buildIndex : CurrentSceneIndex);
    if (UIManager* ui = UIManager::Instance) ui->SaveStuff();
}

void GameManager::LoadNextLevel() {
    {
        // The advance's keys are one commit: a kill in the middle must not
        // leave, say, the loop count advanced and the level not.
        eng::Prefs::Batch batch;
        // Saturating: a saved index or offset near the int limit (a damaged or
        // edited file) wraps to the restart below instead of overflowing.
        const int candidate = eng::SaturatingAdd(eng::SaturatingAdd(CurrentSceneIndex, 1),
                                                 SavedState::Get(LEVELOFFSET));
        int offset = 0;
        CurrentSceneIndex = eng::SaturatingAdd(candidate, DifficultyOffset(candidate, offset));
        SavedState::Set(LEVELOFFSET, offset);
        // Checked once: the restart index is not looked up in the difficulty list.
        if (CurrentSceneIndex >= eng::SceneManager::SceneCount()) {
            SavedState::Set(LOOPNUM, eng::SaturatingAdd(SavedState::Get(LOOPNUM), 1));
            CurrentSceneIndex = LoopStartIndex;
        }
        SavedState::Set(LEVELKEY, CurrentSceneIndex);
        if (UIManager* ui = UIManager::Instance) ui->SaveStuff();
    }
    eng::SceneManager::LoadScene(CurrentSceneIndex);
    // The load happens after this frame, so CurrentLevel still names the
    // level just finished.
    SendAnalyticData(ProgressionStatus::Complete);
}

void GameManager::SendAnalyticData(ProgressionStatus status) {
    const std::string name = "Lvl_" + std::to_string(CurrentLevel);
    eng::Log::Info(name + " : " + std::string(ProgressionStatusName(status)));
    Platform::Analytics().NewProgressionEvent(status, name);
}

}  // namespace longbar
