/*
 * Follows a player's progress from the boot scene through the levels: which scene comes next,
 * which keys are saved, which analytics events go out and which number is displayed. LevelSequence
 * runs the fixture scenes on an in-memory preference store with scripted analytics, and Story
 * turns the trace into one ordered list, so tests can check the order of saves, events and loads
 * as well as the results. LoadNextLevel and ReloadScene only request a scene, and a later frame
 * loads it, so tests run frames before looking at the new level.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/flow/Enviroment.h"
#include "game/flow/GameManager.h"
#include "game/flow/Loading.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "platform/Platform.h"
#include "platform/ScriptedProgressionAnalytics.h"
#include "tests/support/TestEngine.h"

namespace longbar {

// GoogleTest finds this through the event's own namespace, so it has to stay outside the unnamed
// one below. It makes failed comparisons show the status and name.
void PrintTo(const ScriptedProgressionAnalytics::Event& e, std::ostream* os) {
    *os << ProgressionStatusName(e.status) << " " << e.name;
}

namespace {

using Event = ScriptedProgressionAnalytics::Event;
constexpr double kFrame = 1.0 / 60.0;

// The sequence's fixture scenes on a memory store, with scripted analytics.
struct LevelSequence {
    LevelSequence() {
        eng::RegisterPhysicsTypes(registry);
        eng::RegisterRenderTypes(registry);
        RegisterGameTypes(registry);
        eng::SceneContext::Of(engine).SetRegistry(registry);
        eng::Prefs::Bind(&prefs);
        Platform::SetProgressionAnalytics(&analytics);
        engine.GetTrace().Capture(true);
        const auto list =
            scenes.LoadSceneList(LB_SOURCE_DIR "/tests/fixtures/game/sequence/list.json");
        EXPECT_TRUE(list.Ok()) << list.error;
    }
    // Both bindings are global and point at members of this struct, so they are cleared before
    // those members are destroyed.
    ~LevelSequence() {
        Platform::SetProgressionAnalytics(nullptr);
        eng::Prefs::Bind(nullptr);
    }

    // Plays the level at `index` as if it had been saved there.
    void Play(int index) {
        eng::Prefs::SetInt("CurrentLevel", index);
        const auto result = scenes.LoadSceneNow(index);
        ASSERT_TRUE(result.Ok()) << result.error;
        Frame();
    }
    void Frame() { engine.Frame(kFrame); }
    // Tests pass -9 as the absent value where a key must exist, so that a missing key cannot pass
    // for an expected number.
    int Key(const char* key, int absent) { return eng::Prefs::GetInt(key, absent); }
    // The kinds and keys of the trace's preference writes, progression events
    // and scene loads, in order.
    std::vector<std::string> Story() {
        // Other kinds of trace event are left out. A first start on level 2 reads "set
        // CurrentLevel", "load 2", "Start Lvl_2", "set PreLevel".
        std::vector<std::string> out;
        for (const auto& e : engine.GetTrace().Captured()) {
            if (e["ev"] == "pref_set") out.push_back("set " + e["key"].get<std::string>());
            if (e["ev"] == "progression") {
                out.push_back(e["status"].get<std::string>() + " " + e["name"].get<std::string>());
            }
            if (e["ev"] == "scene_load")
                out.push_back("load " + std::to_string(e["index"].get<int>()));
        }
        return out;
    }

    eng::Engine engine{eng::test::QuietConfig(1)};
    eng::TypeRegistry registry;
    eng::PrefsStore prefs;
    eng::SceneManager scenes{engine};
    ScriptedProgressionAnalytics analytics;
};

TEST(Loading, AFreshInstallBootsTheStartLevelAfterTwoSeconds) {
    LevelSequence s;
    ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());
    s.engine.GetTrace().ClearCaptured();
    // 119 frames are about 1.98 s, and the three that follow bring it to about 2.03 s, so the
    // switch is pinned to the 2 s mark.
    for (int i = 0; i < 119; ++i) s.Frame();  // just short of 2 s
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 0);
    for (int i = 0; i < 3; ++i) s.Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Level_2_Seq");
    EXPECT_EQ(s.Key("CurrentLevel", -9), 2);
    EXPECT_EQ(s.Key("PreLevel", -9), 2);
    // The level is saved before its scene is loaded, and the start event goes out before PreLevel
    // is overwritten, since the old value decides whether it is sent.
    EXPECT_EQ(s.Story(), (std::vector<std::string>{"set CurrentLevel", "load 2", "Start Lvl_2",
                                                   "set PreLevel"}));
    EXPECT_EQ(GameManager::Instance->CurrentSceneIndex, 2);
    EXPECT_EQ(UIManager::Instance->DisplayedLevel, 2);
}

TEST(Loading, ClearCacheMakesTheNextBootAFreshInstall) {
    LevelSequence s;
    eng::Prefs::SetInt("CurrentLevel", 7);
    eng::Prefs::SetInt("PreLevel", 7);
    ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());
    // A single frame keeps this first boot well short of its 2 s wait, so level 7 is not loaded.
    s.Frame();
    s.engine.Find("Loading")->GetComponent<Loading>()->ClearCache();
    EXPECT_FALSE(eng::Prefs::HasKey("CurrentLevel"));
    ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());
    for (int i = 0; i < 125; ++i) s.Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 2);
    // This also shows that PreLevel was cleared: 2 is not above the saved 7, so a leftover key
    // would have held the start event back.
    EXPECT_EQ(s.analytics.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Lvl_2"}}));
}

TEST(Loading, ASavedIndexOffTheListBootsTheStartLevelInstead) {
    LevelSequence s;
    // 0 is the boot scene itself, 11 is one past the last index of 10, and -3 is below the list.
    // The replacement is saved as well, so the bad value does not return at the next boot.
    for (int saved : {0, 11, -3}) {
        SCOPED_TRACE(saved);
        eng::Prefs::SetInt("CurrentLevel", saved);
        ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());
        for (int i = 0; i < 125; ++i) s.Frame();
        EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 2);
        EXPECT_EQ(s.Key("CurrentLevel", -9), 2);
    }
}

// Negative level keys (an edited or damaged file) are set back to 0 at boot
// with a logged error, so the next advance saves no negative index.
TEST(Loading, NegativeSavedLevelKeysStartAgainFromZero) {
    LevelSequence s;
    eng::Prefs::SetInt("CurrentLevel", 3);
    eng::Prefs::SetInt("LvlOffset", -50);
    eng::Prefs::SetInt("LoopNum", -1);
    ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());
    for (int i = 0; i < 125; ++i) s.Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 3);
    EXPECT_EQ(s.Key("LvlOffset", -9), 0);
    EXPECT_EQ(s.Key("LoopNum", -9), 0);
    EXPECT_EQ(UIManager::Instance->DisplayedLevel, 3);
    int errors = 0;
    // The fixture scenes have no ad facade, whose absence the banner request
    // reports on its own.
    for (const auto& e : s.engine.GetTrace().Events("log")) {
        errors += e["level"] == "error" && e["text"] != "Velmo not initialized!";
    }
    // One error for each of the two negative keys. The saved level 3 is valid and is kept.
    EXPECT_EQ(errors, 2);
    // The advance adds the saved offset to the next index, so the old value would have given 3 + 1
    // - 50 = -46.
    GameManager::Instance->LoadNextLevel();
    EXPECT_GE(s.Key("CurrentLevel", -9), 0);
}

// The displayed number is level + loop count x loops: a loop count near the
// int limit stops at the limit instead of wrapping to a negative number.
TEST(GameManager, TheDisplayedNumberStopsAtTheLimit) {
    LevelSequence s;
    // Each loop adds 8 to the displayed number, so this count takes the product far beyond what an
    // int can hold.
    eng::Prefs::SetInt("LoopNum", std::numeric_limits<int>::max());
    s.Play(3);
    EXPECT_EQ(UIManager::Instance->DisplayedLevel, std::numeric_limits<int>::max());
}

TEST(GameManager, RetryReloadsTheSameSceneKeepsTheKeysAndSendsNoSecondStart) {
    LevelSequence s;
    s.Play(4);
    // Set only in the UI, so finding 12 under GemAmount afterwards proves that the retry saved it
    // before reloading.
    UIManager::Instance->GemCount = 12;
    s.engine.GetTrace().ClearCaptured();
    GameManager::Instance->ReloadScene();
    s.Frame();
    s.Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), 4);
    EXPECT_EQ(s.Story(), (std::vector<std::string>{"set GemAmount", "load 4", "set PreLevel"}));
    // The list was not cleared, so the single entry is the start from the first play. PreLevel was
    // already 4 at the reload, and 4 is not above it.
    EXPECT_EQ(s.analytics.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Lvl_4"}}));
    EXPECT_EQ(s.Key("CurrentLevel", -9), 4);
    EXPECT_FALSE(eng::Prefs::HasKey("LvlOffset"));
    EXPECT_EQ(s.Key("GemAmount", 0), 12);
}

TEST(GameManager, AdvanceFollowsTheDifficultyPairsAndWrapsAtTheSceneCount) {
    LevelSequence s;
    // One advance: the level played and the offset saved before it, the difficulty pairs in force,
    // then the level, offset and loop count expected after it.
    struct Case {
        const char* name;
        int from;
        int savedOffset;
        std::vector<DifficultyData> list;
        int to;
        int offset;
        int loops;
    };
    // The next index is from + 1 + saved offset. If a pair names it, 1 plays the scene after it
    // and 0 plays it but saves offset 1, so the following advance skips that other scene: 6 goes
    // to 7, then 7 + 1 + 1 = 9. The first matching pair counts. There are 11 scenes, so a result
    // of 11, as in 10 + 1 or 9 + 1 + 1, wraps to 3 and adds a loop.
    const std::vector<Case> cases = {
        {"no entry", 3, 0, {{7, 1}}, 4, 0, 0},
        {"(7,1) from 6 plays 8", 6, 0, {{7, 1}}, 8, 0, 0},
        {"(7,1) then 8 goes to 9", 8, 0, {{7, 1}}, 9, 0, 0},
        {"(7,0) from 6 plays 7", 6, 0, {{7, 0}}, 7, 1, 0},
        {"(7,0) then 7 skips 8", 7, 1, {{7, 0}}, 9, 0, 0},
        {"first entry decides", 6, 0, {{7, 1}, {7, 0}}, 8, 0, 0},
        {"last scene wraps", 10, 0, {}, 3, 0, 1},
        {"offset reaching the count wraps", 9, 1, {}, 3, 0, 1},
        {"difficulty reaching the count wraps", 9, 0, {{10, 1}}, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, and a loop count left by an earlier wrap would be added to.
        eng::Prefs::DeleteAll();
        eng::Prefs::SetInt("LvlOffset", c.savedOffset);
        s.Play(c.from);
        auto difficulty = std::make_shared<Difficulty_Remote>();
        difficulty->defaultValue = c.list;
        // Set after Play, because loading the level scene brings its own GameManager. Clearing the
        // trace and the analytics next leaves only what the advance does.
        GameManager::Instance->DifficultyData.SetAsset(difficulty);
        s.engine.GetTrace().ClearCaptured();
        s.analytics.Clear();
        GameManager::Instance->LoadNextLevel();
        EXPECT_EQ(s.Key("CurrentLevel", -9), c.to);
        EXPECT_EQ(s.Key("LvlOffset", -9), c.offset);
        // The loop count is written only on a wrap, so here a missing key counts as 0.
        EXPECT_EQ(s.Key("LoopNum", 0), c.loops);
        // The complete event names the finished level; the load comes after it.
        const std::string finished = "Lvl_" + std::to_string(c.from);
        std::vector<std::string> expected = {"set LvlOffset"};
        if (c.loops) expected.push_back("set LoopNum");
        expected.insert(expected.end(),
                        {"set CurrentLevel", "set GemAmount", "Complete " + finished});
        // No load is in the list yet: the new level and the gems are saved before the scene is
        // left.
        EXPECT_EQ(s.Story(), expected);
        s.Frame();
        EXPECT_EQ(eng::SceneManager::ActiveSceneIndex(), c.to);
        EXPECT_EQ(s.analytics.Events().front(), (Event{ProgressionStatus::Complete, finished}));
    }
}

TEST(GameManager, AfterAWrapTheDisplayedNumberGrowsAndTheStartEventWaitsForANewNumber) {
    LevelSequence s;
    s.Play(10);
    GameManager::Instance->LoadNextLevel();
    s.Frame();
    s.Frame();
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "Level_3_Seq");
    // The wrap returns to 3, so scenes 3 to 10 repeat and each loop adds 8: the first scene of the
    // second round shows 11.
    EXPECT_EQ(UIManager::Instance->DisplayedLevel, 3 + 8 * 1);
    // PreLevel drops to 3 although no start event was sent. That is what lets level 4 send one
    // below, as it would not be above the earlier 10.
    EXPECT_EQ(s.Key("PreLevel", -9), 3);
    s.analytics.Clear();
    GameManager::Instance->LoadNextLevel();
    s.Frame();
    s.Frame();
    EXPECT_EQ(UIManager::Instance->DisplayedLevel, 4 + 8);
    EXPECT_EQ(s.analytics.Events(), (std::vector<Event>{{ProgressionStatus::Complete, "Lvl_3"},
                                                        {ProgressionStatus::Start, "Lvl_4"}}));
    // Level 3 after level 10 sent nothing: 3 is not above the last start.
    int starts = 0;
    // Counted from the trace, which still holds the whole test, because the analytics list was
    // cleared halfway.
    for (const auto& e : s.engine.GetTrace().Events("progression")) {
        starts += e["status"] == "Start" && e["name"] == "Lvl_3" ? 1 : 0;
    }
    EXPECT_EQ(starts, 0);
}

TEST(GameManager, ProgressIsUnclampedAndFreezesWhenTheRunnerIsOut) {
    LevelSequence s;
    s.Play(2);
    PlayerController& runner = *PlayerController::Instance;
    UIManager& ui = *UIManager::Instance;
    EXPECT_FLOAT_EQ(GameManager::Instance->LevelLength, 50);
    // Not while it waits for the start.
    runner.transform().SetPosition({0, 0, 25});
    s.engine.Frame(0.001);
    EXPECT_NEAR(ui.LevelProgress, 0, 1e-4);
    runner.StartMoving();
    // Progress is z over the length of 50. It has no lower limit, so -10 gives -0.2, but 70 reads
    // 1 and not 1.4.
    const std::vector<std::pair<float, float>> cases = {
        {0, 0}, {25, 0.5f}, {50, 1}, {70, 1}, {-10, -0.2f}};
    for (const auto& [z, fraction] : cases) {
        runner.transform().SetPosition({0, 0, z});
        s.engine.Frame(0.001);  // no physics step moves the runner in between
        EXPECT_NEAR(ui.LevelProgress, fraction, 1e-4) << z;
    }
    runner.transform().SetPosition({0, 0, 10});
    s.engine.Frame(0.001);
    runner.Die();
    runner.transform().SetPosition({0, 0, 40});
    s.Frame();
    // Still 10 / 50 from the last frame before the death. The new position would have given 0.8.
    EXPECT_NEAR(ui.LevelProgress, 0.2f, 1e-4);
}

TEST(GameManager, ScenerySwitcherGetsTheChoiceForTheLevelNumber) {
    LevelSequence s;
    ASSERT_TRUE(s.scenes.LoadSceneNow(0).Ok());  // the switcher survives into the levels
    s.Play(5);
    EXPECT_EQ(Enviroment::Instance->CurrentType, EnviromentType::Cloudy);
    s.Play(7);
    EXPECT_EQ(Enviroment::Instance->CurrentType, EnviromentType::City_1);
}

TEST(GameManager, EnvironmentChoiceByLevelNumber) {
    // 20 is cloudy as a multiple of 5, before the division by 20 is considered. 39 is still in the
    // second block of twenty and gets City_2, while 41 starts the third and returns to City_1.
    const std::vector<std::pair<int, EnviromentType>> cases = {
        {0, EnviromentType::Cloudy},  {5, EnviromentType::Cloudy},  {10, EnviromentType::Cloudy},
        {19, EnviromentType::City_1}, {20, EnviromentType::Cloudy}, {21, EnviromentType::City_2},
        {39, EnviromentType::City_2}, {41, EnviromentType::City_1}, {61, EnviromentType::City_2},
    };
    for (const auto& [level, type] : cases) {
        EXPECT_EQ(GameManager::ChooseEnviroment(level, 2), static_cast<int>(type)) << level;
    }
}

TEST(GameManager, LevelNumberIsTheSecondPartOfTheSceneName) {
    // Only the part between the first two underscores matters, so the prefix may be anything and
    // further parts are ignored.
    const std::vector<std::pair<std::string, int>> good = {
        {"Level_12_City", 12}, {"Level_3", 3}, {"L_0_x_y", 0}};
    for (const auto& [name, number] : good) {
        int parsed = -1;
        EXPECT_TRUE(GameManager::ParseLevelNumber(name, parsed)) << name;
        EXPECT_EQ(parsed, number) << name;
    }
    // These have no second part, an empty one, one that is not a number, and one with a letter
    // after the digits. A number has to fill the whole part.
    for (const char* bad : {"Boot", "Level__City", "Level_x_City", "Level_12a_City"}) {
        int parsed = -1;
        EXPECT_FALSE(GameManager::ParseLevelNumber(bad, parsed)) << bad;
    }
}

TEST(GameManager, InterstitialsFromLevelTwoOn) {
    // The rule needs nothing but CurrentLevel, so a bare GameManager without a scene is enough.
    GameManager game;
    for (const auto& [level, allowed] :
         std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}, {9, true}}) {
        game.CurrentLevel = level;
        EXPECT_EQ(game.CanShowInterstitial(), allowed) << level;
    }
}

}  // namespace
}  // namespace longbar
