#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/look/GameSounds.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "platform/Platform.h"
#include "platform/ScriptedProgressionAnalytics.h"
#include "services/ads/AdsTypes.h"
#include "services/audio/ServicesAudioTypes.h"
#include "services/notifications/NotificationsTypes.h"
#include "tests/support/ProjectPhysics.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

eng::TypeRegistry& Registry() {
    static eng::TypeRegistry* registry = [] {
        auto* r = new eng::TypeRegistry();
        eng::RegisterPhysicsTypes(*r);
        eng::RegisterAnimTypes(*r);
        eng::RegisterRenderTypes(*r);
        eng::RegisterAudioTypes(*r);
        eng::RegisterUiTypes(*r);
        RegisterServicesAudioTypes(*r);
        RegisterServicesNotificationTypes(*r);
        RegisterAdsTypes(*r);
        RegisterGameTypes(*r);
        return r;
    }();
    return *registry;
}

// Every scene of the shipped list loads, and each level scene holds what the
// level loop needs: a named level number, the HUD keeper, a runner with a
// stick and a finish ahead of it, and a tap area wired to the start.
TEST(SceneData, ShippedScenesLoadAndHoldTheLevelLoop) {
    eng::Engine engine(eng::test::QuietConfig(1));
    RegisterGameSounds(engine);
    eng::SceneContext::Of(engine).SetRegistry(Registry());
    eng::PrefsStore prefs;
    eng::Prefs::Bind(&prefs);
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
    eng::Prefs::Bind(nullptr);
}

// The first playable slice end to end on the shipped data: boot, start tap,
// falling into the first level's hole, the death panel, advancing, and the
// level the next launch starts from.
TEST(SceneData, FirstLevelIsLostByFallingAndTheAdvanceIsSaved) {
    eng::Engine engine(eng::test::QuietConfig(1));
    RegisterGameSounds(engine);
    eng::SceneContext::Of(engine).SetRegistry(Registry());
    engine.GetTrace().Capture(true);
    eng::PrefsStore prefs;
    eng::Prefs::Bind(&prefs);
    ScriptedProgressionAnalytics analytics;
    Platform::SetProgressionAnalytics(&analytics);
    {
        eng::PhysicsWorld physics(engine, eng::test::ProjectPhysics());
        eng::InputSystem input(engine);
        eng::UiSystem ui(engine, input);
        eng::SceneManager scenes(engine);
        ASSERT_TRUE(scenes.LoadSceneList().Ok());
        ASSERT_TRUE(scenes.LoadSceneNow(0).Ok());
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
        };
        frames(125);
        ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "Level_1_City");
        std::string error;
        ASSERT_TRUE(input.Click("Canvas/StartMenu/TouchArea", error)) << error;
        frames(1);
        ASSERT_EQ(PlayerController::Instance->State(), RunnerState::Running);
        // Running straight ahead goes into the first hole; the volume under it
        // ends the fall in about a second, long before the net far below.
        int fallFrames = 0;
        for (int i = 0; i < 900 && !PlayerController::Instance->isDead(); ++i) {
            frames(1);
            if (PlayerController::Instance->transform().Position().y < -0.05f) ++fallFrames;
        }
        ASSERT_TRUE(PlayerController::Instance->isDead());
        const auto deaths = engine.GetTrace().Events("death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["cause"], "deadzone");
        EXPECT_GT(fallFrames, 0);
        EXPECT_LE(fallFrames, 90) << "a fall into a hole takes at most about 1.5 s";
        EXPECT_TRUE(engine.Find("Canvas/DeathPanel"));
        // The skip waits for a rewarded ad, which this engine's networks
        // never fill; the reward's action is what moves on.
        ASSERT_TRUE(input.Click("Canvas/DeathPanel/SkipBtn", error)) << error;
        frames(2);
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Level_1_City");
        UIManager::Instance->OnSkipADFinished();
        frames(2);
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Level_2_City");
        engine.UnloadAllScenes();
    }
    using Event = ScriptedProgressionAnalytics::Event;
    EXPECT_EQ(analytics.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Lvl_1"},
                                                      {ProgressionStatus::Fail, "Lvl_1"},
                                                      {ProgressionStatus::Complete, "Lvl_1"},
                                                      {ProgressionStatus::Start, "Lvl_2"}}));
    EXPECT_EQ(prefs.GetInt("CurrentLevel", -1), 2);
    EXPECT_EQ(engine.GetTrace().Events("death").size(), 1u);
    Platform::SetProgressionAnalytics(nullptr);
    eng::Prefs::Bind(nullptr);
}

}  // namespace
}  // namespace longbar
