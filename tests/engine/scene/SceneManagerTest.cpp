/*
 * Drives a SceneManager with a real engine, frame by frame, to show that a scene asked for during
 * a frame replaces the running one only after that frame's code has run. ManagerFixture registers
 * the two behaviours, reads the scene list and steps the engine; the scene files then place the
 * behaviours. Requester makes its request from Update and notes what it saw in gRequests, while
 * Keeper moves itself out of the scene and goes on counting. The captured trace supplies the loads
 * and errors that the tests compare.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "tests/engine/scene/TestTypes.h"
#include "tests/support/TextPattern.h"

namespace eng::test {
namespace {

// Survives loads; counts frames in a routine and answers a pending call by name.
class Keeper final : public Behaviour {
    LB_COMPONENT(Keeper)
  public:
    int routineFrames = 0;
    int ticks = 0;
    // Invoke names its target by string, so the name has to be tied to the member before Start
    // uses it.
    Keeper() { Bind("Tick", &Keeper::Tick); }
    void Awake() override { engine().KeepAcrossLoads(gameObject()); }
    void Start() override {
        StartCoroutine(CountFrames());
        // Frames are 1/60 s long, so 0.2 s falls due about twelve frames on: after the load made
        // in frame 3, and before the end of the fifteenth frame (0.25 s), where the test looks.
        Invoke("Tick", 0.2f);
    }
    void Tick() { ++ticks; }
    Routine CountFrames() {
        for (;;) {
            ++routineFrames;
            co_await NextFrame{};
        }
    }
};

// Asks for a scene at a given frame and notes what it sees right after.
struct RequestLog {
    bool ranAfterRequest = false;
    std::string sceneAfterRequest;
};
// Global because the Requester is destroyed with its scene before the test reads the result; the
// fixture clears it for each test.
RequestLog gRequests;

class Requester final : public Behaviour {
    LB_COMPONENT(Requester)
  public:
    int Target = -1;
    // Left at -1 it matches no frame of these short runs, so a scene has to set it for a request
    // to be made.
    int AtFrame = -1;
    void Visit(FieldVisitor& v) override {
        v.Field("Target", Target);
        v.Field("AtFrame", AtFrame);
    }
    void Update() override {
        if (static_cast<int>(Time::FrameCount()) != AtFrame) return;
        SceneManager::LoadScene(Target);
        gRequests.ranAfterRequest = true;
        gRequests.sceneAfterRequest = SceneManager::ActiveSceneName();
    }
};

struct ManagerFixture : SceneFixture {
    SceneManager manager{engine};
    // Types are registered before any load, since a scene naming an unknown component is refused,
    // and capture starts before any load so that the first scene_load event is kept.
    ManagerFixture() {
        registry.RegisterComponent<Keeper>();
        registry.RegisterComponent<Requester>();
        gRequests = {};
        engine.GetTrace().Capture(true);
        LoadResult list = manager.LoadSceneList("scenes/list.json");
        EXPECT_TRUE(list) << list.error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
};

TEST(SceneManager, ListNamesAndIndices) {
    ManagerFixture f;
    EXPECT_EQ(SceneManager::SceneCount(), 4);
    EXPECT_EQ(SceneManager::NameOf(f.manager.PathAt(2)), "Level_2_Sky");
    EXPECT_EQ(f.manager.IndexOfName("Level_1"), 1);
    EXPECT_EQ(f.manager.IndexOfName("Level_9"), -1);
    ASSERT_TRUE(f.manager.LoadSceneNow(0));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    // A file loaded directly still knows its place in the list.
    ASSERT_TRUE(f.manager.LoadSceneFileNow("scenes/Level_1.json"));
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);

    EXPECT_EQ(f.manager.LoadSceneNow(9).error, "no scene with index 9 (the list has 4)");
}

// A refused list names its file and keeps the list already read.
TEST(SceneManager, RefusedListsLeaveTheListAlone) {
    ManagerFixture f;
    const std::pair<const char*, std::string> cases[] = {
        {"scenes/none.json", "scenes/none.json: cannot read the scene list"},
        {"scenes", "scenes: cannot read the scene list"},
        {"scenes/Bad.json", "scenes/Bad.json: bad JSON: *"},
        {"scenes/HugeNumberList.json", "scenes/HugeNumberList.json: bad JSON: *1e400*"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"scenes/Boot.json",
         "scenes/Boot.json: expected {\"scenes\": [\"Boot.json\", …]} with at least the boot "
         "scene"},
    };
    for (const auto& [path, message] : cases) {
        const std::string error = f.manager.LoadSceneList(path).error;
        EXPECT_TRUE(MatchesPattern(error, message)) << path << "\n  gave: " << error;
        // Counted after each case: the four scenes the fixture read must still be there, whichever
        // way the file failed.
        EXPECT_EQ(SceneManager::SceneCount(), 4) << path;
    }
}

TEST(SceneManager, LoadHappensAfterTheFrameAndSurvivorsKeepRunning) {
    ManagerFixture f;
    ASSERT_TRUE(f.manager.LoadSceneNow(0));
    GameObject* keeperObject = f.engine.Find("Keeper");
    ASSERT_NE(keeperObject, nullptr);
    // Held by Ref, not by pointer, because a Ref tests false once its object is destroyed, which
    // is how the effect of the load is seen below.
    Ref<Keeper> keeper = keeperObject->GetComponent<Keeper>();
    Ref<GameObject> requester = f.engine.Find("Requester");
    ASSERT_TRUE(requester);

    f.Frames(3);  // the request is made in frame 3
    EXPECT_TRUE(gRequests.ranAfterRequest);
    EXPECT_EQ(gRequests.sceneAfterRequest, "Boot");  // the code after the call ran first
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_2_Sky");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 2);
    EXPECT_FALSE(requester);  // the boot scene is gone
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->gameObject().Scene(), f.engine.PersistentScene());
    EXPECT_NE(f.engine.Find("Sky"), nullptr);

    // Its routine and its pending call by name (due at 0.2 s) outlive the load.
    const int framesBefore = keeper->routineFrames;
    EXPECT_EQ(keeper->ticks, 0);
    f.Frames(12);
    EXPECT_EQ(keeper->routineFrames, framesBefore + 12);
    EXPECT_EQ(keeper->ticks, 1);

    // The first event is the direct LoadSceneNow(0), the second the request, stamped with the
    // frame that made it.
    const auto loads = f.engine.GetTrace().Events("scene_load");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["index"], 0);
    EXPECT_EQ(loads[0]["name"], "Boot");
    EXPECT_EQ(loads[1]["index"], 2);
    EXPECT_EQ(loads[1]["name"], "Level_2_Sky");
    EXPECT_EQ(loads[1]["frame"], 3);
}

TEST(SceneManager, SceneLoadedCallbacksSeeTheNewSceneUntilUnsubscribed) {
    ManagerFixture f;
    std::vector<std::string> seen;
    const int id = SceneManager::SubscribeSceneLoaded([&](int index, const std::string& name) {
        // By now the new scene's objects exist and are awake.
        const bool hasSky = f.engine.Find("Sky") != nullptr;
        seen.push_back(std::to_string(index) + " " + name + (hasSky ? " sky" : ""));
    });
    ASSERT_NE(id, 0);
    ASSERT_TRUE(f.manager.LoadSceneNow(0));
    // Boot's Requester asks for scene 2 in the third frame, so the second entry comes from a
    // deferred load and the first from a direct one.
    f.Frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"0 Boot", "2 Level_2_Sky sky"}));
    SceneManager::UnsubscribeSceneLoaded(id);
    ASSERT_TRUE(f.manager.LoadSceneNow(1));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(SceneManager, RefusedLoadsLogAndLeaveTheSceneRunning) {
    ManagerFixture f;
    ASSERT_TRUE(f.manager.LoadSceneNow(1));
    GameObject* course = f.engine.Find("Course");
    ASSERT_NE(course, nullptr);
    Ref<GameObject> alive = course;

    // Index 3 is on the list, so its fault shows only when the file is read after the frame. The
    // two bad calls that follow are logged at once, which puts their errors first, and they do not
    // cancel the pending load.
    SceneManager::LoadScene(3);   // Broken.json
    SceneManager::LoadScene(17);  // not on the list: refused at once
    SceneManager::LoadScene("Nowhere");
    f.Frames(1);
    EXPECT_TRUE(alive);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_1");
    std::vector<std::string> errors;
    for (const auto& e : f.engine.GetTrace().Events("log")) {
        if (e["level"] == "error") errors.push_back(e["text"]);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "LoadScene: no scene with index 17 (the list has 4)",
                          "LoadScene: no scene named \"Nowhere\" in the list",
                          "LoadScene: scenes/Broken.json: object \"X\", component \"Nope\": "
                          "unknown component type"}));
    // The one event is the opening load of Level_1; refused loads add none.
    EXPECT_EQ(f.engine.GetTrace().Events("scene_load").size(), 1u);
}

}  // namespace
}  // namespace eng::test
