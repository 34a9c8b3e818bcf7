#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "game/flow/GameManager.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

// An accepted list names at least the boot scene, and every scene on it is
// found again by its name; the game reads a level number from each name.
int FuzzSceneList(const uint8_t* data, size_t size) {
    const std::string file = WriteScratch("list.json", data, size).string();
    eng::Engine engine(eng::test::QuietConfig());
    eng::SceneManager scenes(engine);
    if (!scenes.LoadSceneList(file)) return 0;
    Expect(scenes.Count() >= 1, "an accepted list has the boot scene");
    for (int i = 0; i < scenes.Count(); ++i) {
        const std::string name = eng::SceneManager::NameOf(scenes.PathAt(i));
        const int found = scenes.IndexOfName(name);
        Expect(found >= 0 && found <= i, "a listed scene is found by its name");
        int level = 0;
        GameManager::ParseLevelNumber(name, level);
    }
    return 0;
}

}  // namespace longbar::fuzz
