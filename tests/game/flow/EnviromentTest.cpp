/*
 * Checks that the scenery switcher in the boot scene dresses each level by its number, with one
 * prop set, a skybox, fog and ambient light, and moves to the runner's start. Sceneries loads the
 * boot scene once and then plays level scenes on top of it, so the same switcher lives through the
 * loads and carries its state from one level to the next. The results are read from the switcher,
 * its prop sets and the global RenderSettings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/flow/Enviroment.h"
#include "game/runner/PlayerController.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// A boot scene with the switcher and three empty prop sets, and level scenes
// whose runners start at different places.
struct Sceneries {
    // The types have to be registered and the preferences bound before a scene is loaded. Scene 0
    // comes first because it brings in the switcher that the level scenes rely on.
    Sceneries() {
        eng::RegisterPhysicsTypes(registry);
        eng::RegisterRenderTypes(registry);
        RegisterGameTypes(registry);
        eng::SceneContext::Of(engine).SetRegistry(registry);
        eng::Prefs::Bind(&prefs);
        const auto list = scenes.LoadSceneList(LB_SOURCE_DIR "/tests/fixtures/game/env/list.json");
        EXPECT_TRUE(list.Ok()) << list.error;
        const auto boot = scenes.LoadSceneNow(0);
        EXPECT_TRUE(boot.Ok()) << boot.error;
    }
    // The binding is global and points at a member of this struct, so it is removed before that
    // member is destroyed.
    ~Sceneries() { eng::Prefs::Bind(nullptr); }

    void Play(const std::string& name) {
        const int index = scenes.IndexOfName(name);
        ASSERT_GE(index, 0) << name;
        // Saves the index before loading, so the stored level and the loaded scene agree. A failed
        // ASSERT in here leaves only this function, and the calling test goes on.
        eng::Prefs::SetInt("CurrentLevel", index);
        const auto result = scenes.LoadSceneNow(index);
        ASSERT_TRUE(result.Ok()) << result.error;
    }
    // Which of the three prop sets are on, as "City_1 City_2 Cloudy" flags.
    std::vector<bool> PropsOn() {
        const Enviroment& env = *Enviroment::Instance;
        // The order follows the enum's values, which lets a test build the expected flags from the
        // type's number.
        return {env.City_1.Props->ActiveSelf(), env.City_2.Props->ActiveSelf(),
                env.Cloudy.Props->ActiveSelf()};
    }

    // Declared before the scene manager, which is built on it, and therefore destroyed after it.
    eng::Engine engine{eng::test::QuietConfig(1)};
    eng::TypeRegistry registry;
    eng::PrefsStore prefs;
    eng::SceneManager scenes{engine};
};

TEST(Enviroment, EachLevelNumberGetsItsSceneryWithPropsSkyAndFog) {
    Sceneries s;
    ASSERT_NE(Enviroment::Instance.Get(), nullptr);
    EXPECT_EQ(Enviroment::Instance->EnvCount, 2);
    struct Case {
        const char* level;
        EnviromentType type;
    };
    // Multiples of 5 are cloudy. The others fit level / 20 modulo 2: 19 gives 0 for City_1, 21
    // gives 1 for City_2, 41 gives 2 and so City_1 again, and 61 gives 3 and so City_2.
    const std::vector<Case> cases = {
        {"Level_5_Env", EnviromentType::Cloudy},  {"Level_10_Env", EnviromentType::Cloudy},
        {"Level_15_Env", EnviromentType::Cloudy}, {"Level_20_Env", EnviromentType::Cloudy},
        {"Level_19_Env", EnviromentType::City_1}, {"Level_21_Env", EnviromentType::City_2},
        {"Level_41_Env", EnviromentType::City_1}, {"Level_61_Env", EnviromentType::City_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s.Play(c.level);
        const Enviroment& env = *Enviroment::Instance;
        EXPECT_EQ(env.CurrentType, c.type);
        const int t = static_cast<int>(c.type);
        // Exactly one set may be on, so this also catches a set left over from the previous case.
        EXPECT_EQ(s.PropsOn(), (std::vector<bool>{t == 0, t == 1, t == 2}));
        const EnviromentData& data = env.Enviroments.at(c.type);
        const eng::RenderSettings& look = eng::RenderSettings::Current();
        ASSERT_NE(data.SkyboxMat.Get(), nullptr);
        EXPECT_EQ(look.skybox.Get(), data.SkyboxMat.Get());
        EXPECT_EQ(look.fogColor.r, data.FogColor.r);
        EXPECT_EQ(look.fogColor.g, data.FogColor.g);
        EXPECT_EQ(look.fogColor.b, data.FogColor.b);
        EXPECT_TRUE(look.fog);
        EXPECT_EQ(look.fogMode, eng::FogMode::Linear);
        EXPECT_EQ(look.fogStartDistance, 50);
        EXPECT_EQ(look.fogEndDistance, 250);
        EXPECT_FLOAT_EQ(look.ambientIntensity, 0.4f);
        // The switcher stands where this level's runner starts.
        const eng::Vec3 start = PlayerController::Instance->transform().Position();
        const eng::Vec3 at = env.transform().Position();
        EXPECT_EQ(at.x, start.x);
        EXPECT_EQ(at.y, start.y);
        EXPECT_EQ(at.z, start.z);
    }
}

TEST(Enviroment, TheSameSceneryAgainIsSetAfresh) {
    Sceneries s;
    s.Play("Level_19_Env");
    s.engine.Frame(1.0 / 60.0);
    // Something else disturbs the look between the two levels.
    Enviroment& env = *Enviroment::Instance;
    // The reference to the switcher stays usable across the next load, because the switcher is not
    // part of the level scene being replaced.
    env.Cloudy.Props->SetActive(true);
    env.City_1.Props->SetActive(false);
    eng::RenderSettings::Current().fogColor = {0, 0, 0, 1};
    eng::RenderSettings::Current().fog = false;
    // Levels 19 and 41 both use City_1, so the type does not change here. Skipping the work for an
    // unchanged type would leave the wrong props on and the fog off.
    s.Play("Level_41_Env");
    EXPECT_EQ(env.CurrentType, EnviromentType::City_1);
    EXPECT_EQ(s.PropsOn(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(eng::RenderSettings::Current().fogColor.r, env.City_1.FogColor.r);
    EXPECT_TRUE(eng::RenderSettings::Current().fog);
}

TEST(Enviroment, WithNoRunnerTheSwitcherStaysPut) {
    Sceneries s;
    // Moves the switcher away from the origin first. Otherwise staying put could not be told from
    // being reset to zero, which is why the old z is also checked below.
    s.Play("Level_61_Env");
    const eng::Vec3 before = Enviroment::Instance->transform().Position();
    s.Play("Level_7_Env");
    // A missing runner affects only the position, and the scenery is still chosen for level 7.
    EXPECT_EQ(Enviroment::Instance->CurrentType, EnviromentType::City_1);
    const eng::Vec3 after = Enviroment::Instance->transform().Position();
    EXPECT_EQ(after.z, before.z);
    EXPECT_NE(before.z, 0);
}

}  // namespace
}  // namespace longbar
