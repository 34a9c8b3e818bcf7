#include "game/flow/Loading.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedState.h"

namespace longbar {

Loading::Loading() {
    Bind("LoadLevel", &Loading::LoadLevel);
    Bind("ClearCache", &Loading::ClearCache);
}

void Loading::Visit(eng::FieldVisitor& v) {
    v.Field("StartLevel", StartLevel);
}

void Loading::Start() {
    Invoke("LoadLevel", kBootDelay);
}

void Loading::LoadLevel() {
    eng::Prefs::Batch batch;
    int level = SavedState::Get(GameManager::LEVELKEY, StartLevel);
    // A saved index the scene list no longer has (the list changed between
    // versions) would leave the game on the boot scene for good.
    const int count = eng::SceneManager::SceneCount();
    if (count > 1 && (level < 1 || level >= count)) {
        eng::Log::Error("Saved level " + std::to_string(level) + " is not on the scene list");
        level = StartLevel;
    }
    // The level keys never go below 0 in play; a negative one (a damaged or
    // edited file) would make the next advance save a negative index and
    // show a negative level number.
    for (const IntKey* key : {&GameManager::LEVELOFFSET, &GameManager::LOOPNUM}) {
        const int value = SavedState::Get(*key);
        if (value < 0) {
            eng::Log::Error("Saved " + std::string(key->name) + " " + std::to_string(value) +
                            " is negative; starting it again from 0");
            SavedState::Set(*key, 0);
        }
    }
    // Written back so that the key exists from the first launch on.
    SavedState::Set(GameManager::LEVELKEY, level);
    eng::SceneManager::LoadScene(level);
}

void Loading::ClearCache() {
    eng::Prefs::DeleteAll();
}

}  // namespace longbar
