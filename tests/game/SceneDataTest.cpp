#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "services/audio/ServicesAudioTypes.h"

namespace longbar {
namespace {

// Every scene of the shipped list loads, and each level scene holds what the
// level loop needs: a named level number, the HUD keeper, a runner with a
// stick and a finish ahead of it, and a tap area wired to the start.
TEST(SceneDataTest, ShippedScenesLoadAndHoldTheLevelLoop) {
    eng::TypeRegistry registry;
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterAnimTypes(registry);
    eng::RegisterRenderTypes(registry);
    eng::RegisterAudioTypes(registry);
    eng::RegisterUiTypes(registry);
    RegisterServicesAudioTypes(registry);
    RegisterGameTypes(registry);
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    eng::SceneContext::Of(engine).SetRegistry(registry);
    eng::PrefsStore prefs;
    eng::PlayerPrefs::Bind(&prefs);
    {
        eng::SceneManager scenes(engine);
        ASSERT_TRUE(scenes.LoadSceneList().Ok());
        ASSERT_GE(scenes.Count(), 3);
        for (int i = 0; i < scenes.Count(); ++i) {
            const auto result = scenes.LoadSceneNow(i);
            ASSERT_TRUE(result.Ok()) << result.error;
            engine.Frame(1.0 / 60);
            if (i == 0) continue;
            SCOPED_TRACE(eng::SceneManager::ActiveSceneName());
            int level = -1;
            EXPECT_TRUE(GameManager::ParseLevelNumber(eng::SceneManager::ActiveSceneName(), level));
            ASSERT_TRUE(GameManager::Instance && UIManager::Instance && PlayerController::Instance);
            EXPECT_TRUE(PlayerController::Instance->PlayerStick);
            EXPECT_GT(GameManager::Instance->LevelLength, 0);
            EXPECT_NE(engine.Find("Canvas/StartMenu/TouchArea"), nullptr);
        }
        engine.UnloadAllScenes();
    }
    eng::PlayerPrefs::Bind(nullptr);
}

}  // namespace
}  // namespace longbar
