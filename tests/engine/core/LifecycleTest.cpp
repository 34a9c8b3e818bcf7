/*
 * Checks the order and timing of the callbacks an engine gives its components and systems. A test
 * builds a Fixture, makes named objects that carry Recorders, brings them to life with MakeLive,
 * then runs frames by hand and compares the lines the Recorders wrote to the shared log. Take
 * empties that log, so each comparison covers only what happened since the last one; a forgotten
 * Take leaves older lines in the next result. Small behaviours and a logging system defined
 * between the tests cover what a Recorder can't show, such as destroying, asking for a scene
 * change or joining in mid-frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

// Shorter than the 0.02 s physics step, so the first such frame of a new engine runs no
// FixedUpdate: 0.0167 s has not yet filled a step.
constexpr double kFrame60 = 1.0 / 60.0;

// Builds a detached tree of named recorders and makes it live in one go, the
// way the scene loader does.
struct Fixture {
    // Recorders write here through a reference. Members are destroyed in reverse order, so this
    // must stay declared above the engine.
    CallLog log;  // outlives the engine, whose teardown still reports
    Engine engine{QuietConfig()};

    // Parent and Recorder are in place before anything runs, so callbacks start only at MakeLive
    // on the root and their order can be seen for the whole tree at once. A child made with
    // `parent` needs no MakeLive of its own.
    GameObject& Make(const std::string& name, int order = 0, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateDetached(name);
        if (parent) o->transform().SetParent(&parent->transform(), false);
        AddRecorder(*o, log, order);
        return *o;
    }
    // Returns the lines so far and leaves the log empty; also called with the result ignored, just
    // to drop set-up noise.
    std::vector<std::string> Take() {
        auto out = log.lines;
        log.lines.clear();
        return out;
    }
};

// The tree is made in the order A, B, C, D with orders 0, -10, 5, 0. Sorting by order gives B, A,
// D, C: A and D tie at 0 and keep their creation order, and being the parent does not put A ahead
// of B.
TEST(Lifecycle, CreationAndFirstFrameFollowExecutionOrderThenCreationOrder) {
    Fixture f;
    GameObject& root = f.Make("A", 0);
    f.Make("B", -10, &root);
    f.Make("C", 5, &root);
    f.Make("D", 0, &root);
    f.engine.MakeLive(root);
    // Awake and OnEnable come as a pair for each object, not as two passes over the tree.
    EXPECT_EQ(f.Take(),
              (std::vector<std::string>{"B.Awake", "B.OnEnable", "A.Awake", "A.OnEnable", "D.Awake",
                                        "D.OnEnable", "C.Awake", "C.OnEnable"}));
    // 1/50 s: exactly one physics step, and Start comes before it.
    f.engine.Frame(0.02);
    // From here on each pass runs through all objects before the next pass begins.
    EXPECT_EQ(f.Take(),
              (std::vector<std::string>{
                  "B.Start", "A.Start", "D.Start", "C.Start", "B.FixedUpdate", "A.FixedUpdate",
                  "D.FixedUpdate", "C.FixedUpdate", "B.Update", "A.Update", "D.Update", "C.Update",
                  "B.LateUpdate", "A.LateUpdate", "D.LateUpdate", "C.LateUpdate"}));
}

TEST(Lifecycle, FixedStepsPerFrame) {
    struct Case {
        double fps;
        std::vector<int> firstFrames;  // physics steps in each of the first frames
        int stepsInOneSecond;
    };
    // Steps are whole multiples of 0.02 s reached by the summed time. At 60 fps the sums are
    // 0.0167, 0.0333, 0.05 and so on, giving 0, 1, 2, 3, 4, 5 steps in total; the seventh frame
    // reaches only 0.1167, still 5, hence the second 0. At 30 fps the totals run 1, 3, 5, 6, 8,
    // 10.
    const Case cases[] = {
        {60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
        {30, {1, 2, 2, 1, 2, 2}, 50},
        {50, {1, 1, 1, 1}, 50},
    };
    for (const Case& c : cases) {
        // A new engine for each rate, so no leftover time from one case shifts the pattern of the
        // next.
        Fixture f;
        GameObject& o = f.Make("A");
        f.engine.MakeLive(o);
        std::vector<int> perFrame;
        int total = 0;
        // As many frames as the rate makes one second of game time, which must hold 50 steps
        // whatever the rate.
        for (int frame = 0; frame < static_cast<int>(c.fps); ++frame) {
            f.Take();
            f.engine.Frame(1.0 / c.fps);
            const int steps = static_cast<int>(f.log.Count("A.FixedUpdate"));
            f.log.lines.clear();
            if (perFrame.size() < c.firstFrames.size()) perFrame.push_back(steps);
            total += steps;
        }
        EXPECT_EQ(perFrame, c.firstFrames) << c.fps << " fps";
        EXPECT_EQ(total, c.stepsInOneSecond) << c.fps << " fps";
    }
}

TEST(Lifecycle, MaximumDeltaCapsTheFrameAndItsSteps) {
    Fixture f;
    GameObject& o = f.Make("A");
    f.engine.MakeLive(o);
    f.engine.Clock().maximumDeltaTime = 0.1f;
    f.engine.Frame(5.0);  // a hitch
    // The 5 s frame is cut to 0.1 s, and 0.1 / 0.02 gives 5 steps instead of 250.
    EXPECT_EQ(f.log.Count("A.FixedUpdate"), 5u);
    EXPECT_FLOAT_EQ(f.engine.Clock().deltaTime, 0.1f);
}

TEST(Lifecycle, InactiveObjectIsNotCreatedUntilActivated) {
    Fixture f;
    GameObject& root = f.Make("Root");
    GameObject& child = f.Make("Child", 0, &root);
    child.SetActive(false);
    f.engine.MakeLive(root);
    f.engine.Frame(kFrame60);
    EXPECT_EQ(f.log.Count("Child.Awake"), 0u);
    f.Take();
    // Awake was held back, not lost: activation delivers it at once, inside SetActive, while Start
    // waits for the next frame.
    child.SetActive(true);
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"Child.Awake", "Child.OnEnable"}));
    f.engine.Frame(kFrame60);
    EXPECT_EQ(f.log.Count("Child.Start"), 1u);
    EXPECT_EQ(f.log.Count("Child.Update"), 1u);
}

TEST(Lifecycle, DeactivatingAParentDisablesEveryActiveChildAndReactivationReenables) {
    Fixture f;
    GameObject& root = f.Make("Root");
    GameObject& a = f.Make("A", 0, &root);
    GameObject& b = f.Make("B", 0, &a);
    GameObject& off = f.Make("Off", 0, &root);  // its own flag is off: no callbacks at all
    off.SetActive(false);
    f.engine.MakeLive(root);
    auto* disabled = b.GetComponent<Recorder>();
    f.engine.Frame(kFrame60);
    // Switches off the component, not its object. B's Recorder gets its OnDisable now, and the
    // Take below drops it.
    disabled->SetEnabled(false);
    f.Take();
    EXPECT_EQ(f.log.lines.size(), 0u);

    root.SetActive(false);
    // B is missing because its Recorder was already off, and Off because it never became active; a
    // component hears only real changes of its state.
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"Root.OnDisable", "A.OnDisable"}));
    EXPECT_FALSE(b.ActiveInHierarchy());
    // A parent's switch changes only whether B is active in the hierarchy; B's own flag stays on,
    // which is what lets it come back with the parent.
    EXPECT_TRUE(b.ActiveSelf());
    f.engine.Frame(kFrame60);
    EXPECT_EQ(f.Take(), std::vector<std::string>{});  // no frame calls while inactive

    root.SetActive(true);
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"Root.OnEnable", "A.OnEnable"}));
    // Reactivating the root did not override the component's own switch, so B reports OnEnable
    // only now.
    disabled->SetEnabled(true);
    EXPECT_EQ(f.Take(), std::vector<std::string>{"B.OnEnable"});
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Fixture f;
    GameObject& hidden = f.Make("Hidden");
    hidden.SetActive(false);
    GameObject& mover = f.Make("Mover");
    f.engine.MakeLive(hidden);
    f.engine.MakeLive(mover);
    f.Take();
    // Mover's own flag is never touched: the new parent alone decides, and the callback comes
    // during SetParent without a frame.
    mover.transform().SetParent(&hidden.transform());
    EXPECT_EQ(f.Take(), std::vector<std::string>{"Mover.OnDisable"});
    mover.transform().SetParent(nullptr);
    EXPECT_EQ(f.Take(), std::vector<std::string>{"Mover.OnEnable"});
}

// A component awoken and then switched off waits for its Start through idle
// frames; each way of switching it back on must bring the Start in the next
// frame, since the start pass skips its list while nothing changed.
TEST(Lifecycle, AWaitingComponentStartsInTheFrameAfterItIsSwitchedOn) {
    // Each case pairs a way to switch the waiter off with the one that undoes it. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*off)(GameObject& object, GameObject& hidden);
        void (*on)(GameObject& object, GameObject& hidden);
    };
    const Case cases[] = {
        {"enabled",
         [](GameObject& o, GameObject&) { o.GetComponent<Recorder>()->SetEnabled(false); },
         [](GameObject& o, GameObject&) { o.GetComponent<Recorder>()->SetEnabled(true); }},
        {"activated", [](GameObject& o, GameObject&) { o.SetActive(false); },
         [](GameObject& o, GameObject&) { o.SetActive(true); }},
        {"re-parented",
         [](GameObject& o, GameObject& hidden) { o.transform().SetParent(&hidden.transform()); },
         [](GameObject& o, GameObject&) { o.transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        GameObject& hidden = f.Make("Hidden");
        hidden.SetActive(false);
        GameObject& waiter = f.Make("Waiter");
        f.engine.MakeLive(hidden);
        f.engine.MakeLive(waiter);
        c.off(waiter, hidden);
        // Several frames rather than one, so that the start pass has seen the waiter and settled
        // into skipping before it is switched on.
        for (int i = 0; i < 3; ++i) f.engine.Frame(kFrame60);
        EXPECT_EQ(f.log.Count("Waiter.Start"), 0u);
        c.on(waiter, hidden);
        f.engine.Frame(kFrame60);
        EXPECT_EQ(f.log.Count("Waiter.Start"), 1u);
        EXPECT_EQ(f.log.Count("Waiter.Update"), 1u);
    }
}

class DestroyOther : public Behaviour {
    LB_COMPONENT(DestroyOther)
  public:
    Ref<GameObject> target;
    bool sawTargetAfterDestroy = false;
    int ExecutionOrder() const override { return -1; }  // before the victim
    void Update() override {
        // A Ref to a destroyed object tests false, so Destroy is not called again in later frames.
        if (!target) return;
        engine().Destroy(target.Get());
        sawTargetAfterDestroy = static_cast<bool>(target);  // still there until the frame ends
    }
};

TEST(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    Fixture f;
    GameObject& killer = f.Make("Killer", -1);
    GameObject& victim = f.Make("Victim");
    GameObject& victimChild = f.Make("VictimChild", 0, &victim);
    f.engine.MakeLive(killer);
    f.engine.MakeLive(victim);
    f.engine.Frame(kFrame60);
    // Added only after a first ordinary frame, so the victim has already started and its missing
    // Update below can only come from the destroy.
    auto* d = killer.AddComponent<DestroyOther>();
    d->target = &victim;
    Ref<GameObject> childRef(&victimChild);
    f.Take();
    f.engine.Frame(kFrame60);
    EXPECT_TRUE(d->sawTargetAfterDestroy);
    const auto lines = f.Take();
    // The victim was destroyed before its own Update in that frame ran.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Victim.Update"), 0);
    // Teardown ends the frame in two passes over the subtree, parent first: every OnDisable, then
    // every OnDestroy.
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Victim.OnDisable", "VictimChild.OnDisable",
                                              "Victim.OnDestroy", "VictimChild.OnDestroy"}));
    EXPECT_FALSE(d->target);
    EXPECT_FALSE(childRef);
}

TEST(Lifecycle, DestroyWithDelayWaitsGameTime) {
    Fixture f;
    GameObject& o = f.Make("A");
    f.engine.MakeLive(o);
    Ref<GameObject> ref(&o);
    f.engine.Destroy(&o, 0.5f);
    // 24 frames make 0.48 s, just short of the 0.5 s delay; the 25th reaches it.
    for (int i = 0; i < 24; ++i) f.engine.Frame(0.02);
    EXPECT_TRUE(ref);
    f.engine.Frame(0.02);
    EXPECT_FALSE(ref);
}

class SelfDestroyer : public Behaviour {
    LB_COMPONENT(SelfDestroyer)
  public:
    void Update() override { engine().Destroy(&gameObject()); }
};

TEST(Lifecycle, AnObjectMayDestroyItselfInItsOwnUpdate) {
    Fixture f;
    GameObject& o = f.Make("A");
    f.engine.MakeLive(o);
    o.AddComponent<SelfDestroyer>();
    f.engine.Frame(kFrame60);
    // The object is gone after the first frame. The second shows that OnDestroy is not reported
    // again, as the log is kept over both.
    f.engine.Frame(kFrame60);
    EXPECT_EQ(f.log.Count("A.OnDestroy"), 1u);
    EXPECT_EQ(f.engine.ObjectCount(), 0u);
}

struct Asker : Behaviour {
    LB_COMPONENT(Asker)
    std::vector<std::string>* lines = nullptr;
    void Update() override {
        // The callback captures the component itself, so it relies on the component still being
        // alive when the change runs.
        engine().RequestSceneChange([this] { lines->push_back("change"); });
        lines->push_back("after request");
    }
};

TEST(Lifecycle, SceneChangeRunsAfterTheFrameAndAfterTheCodeThatAskedForIt) {
    Fixture f;
    GameObject& o = f.Make("A");
    f.engine.MakeLive(o);
    std::vector<std::string>& lines = f.log.lines;
    auto* asker = o.AddComponent<Asker>();
    asker->lines = &lines;
    f.engine.Frame(kFrame60);
    // Drops the set-up lines and the first frame's own request and change, so that one complete
    // frame is judged.
    f.Take();
    f.engine.Frame(kFrame60);
    const auto got = f.Take();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.back(), "change");
    EXPECT_EQ(std::find(got.begin(), got.end(), "after request") < got.end() - 1, true);
    EXPECT_GT(std::find(got.begin(), got.end(), "change") - got.begin(),
              std::find(got.begin(), got.end(), "A.LateUpdate") - got.begin());
}

TEST(Lifecycle, UnloadingASceneDestroysItsObjectsButNotTheSurvivors) {
    Fixture f;
    const int level = f.engine.CreateScene("Level", 1);
    // New objects go into the active scene, so this must come before the two Make calls for
    // UnloadScene to find them.
    f.engine.SetActiveScene(level);
    GameObject& inLevel = f.Make("InLevel");
    GameObject& keeper = f.Make("Keeper");
    f.engine.MakeLive(inLevel);
    f.engine.MakeLive(keeper);
    f.engine.KeepAcrossLoads(keeper);
    f.engine.Frame(kFrame60);
    f.Take();
    f.engine.UnloadScene(level);
    // Unloading destroys at once, without waiting for the end of a frame.
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"InLevel.OnDisable", "InLevel.OnDestroy"}));
    f.engine.Frame(kFrame60);
    EXPECT_EQ(f.log.Count("Keeper.Update"), 1u);
}

struct Listener : Behaviour {
    LB_COMPONENT(Listener)
    std::vector<std::string> got;
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
};

TEST(Lifecycle, PauseAndQuitReachLiveComponents) {
    Fixture f;
    GameObject* o = f.engine.CreateGameObject("L");
    auto* l = o->AddComponent<Listener>();
    f.engine.Frame(kFrame60);
    f.engine.SetPaused(true);
    const uint64_t frames = f.engine.Clock().frameCount;
    f.engine.Frame(kFrame60);  // paused: game time stands still
    EXPECT_EQ(f.engine.Clock().frameCount, frames);
    f.engine.SetPaused(false);
    f.engine.Quit();
    // Quit is delivered during the call, as no frame runs after it.
    EXPECT_EQ(l->got, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(f.engine.QuitRequested());
}

TEST(Lifecycle, RefToAnInstanceReadsEmptyOnceItsSceneIsGone) {
    Fixture f;
    const int level = f.engine.CreateScene("Level", 1);
    f.engine.SetActiveScene(level);
    GameObject* o = f.engine.CreateGameObject("Manager");
    Ref<Recorder> instance(o->AddComponent<Recorder>());
    EXPECT_TRUE(instance);
    f.engine.UnloadScene(level);
    EXPECT_FALSE(instance);
    EXPECT_EQ(instance.Get(), nullptr);
}

struct CountingUpdates : Behaviour {
    LB_COMPONENT(CountingUpdates)
  public:
    int updates = 0;
    void Update() override {
        Behaviour::Update();
        ++updates;
    }
};

struct NoHooks : Behaviour {
    LB_COMPONENT(NoHooks)
};

// A type takes the passes it declares hooks for; one whose Update also calls
// its base's keeps getting Update every frame.
TEST(Lifecycle, ATypeTakesThePassesItDeclares) {
    Engine engine{QuietConfig()};
    GameObject* o = engine.CreateGameObject("o");
    auto* counting = o->AddComponent<CountingUpdates>();
    auto* idle = o->AddComponent<NoHooks>();
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame60);
    EXPECT_EQ(counting->updates, 3);
    // Exactly the one flag after three frames: calling the base Update neither took the pass away
    // nor added another.
    EXPECT_EQ(counting->Wants(), Component::kWantsUpdate);
    EXPECT_EQ(idle->Wants(), 0);
}

// Systems take their turns in the frame: motion for the eye after LateUpdate
// and before drawing. One made during another's turn (per-engine state made
// on first use, from a contact) joins the list safely and takes the turns
// that follow.
struct LoggingSystem final : System {
    CallLog* log = nullptr;
    std::string id;
    Engine* engine = nullptr;
    std::unique_ptr<LoggingSystem> made;  // made during its first physics step
    void PhysicsStep(float) override {
        log->Add(id, "PhysicsStep");
        // `made` limits this to one new system, and that system's own `engine` stays null, so it
        // makes none in turn.
        if (engine && !made) {
            made = std::make_unique<LoggingSystem>();
            made->log = log;
            made->id = id + "+";
            engine->AddSystem(made.get());
            // Enough more that the list must move while it is walked.
            for (int i = 0; i < 64; ++i) engine->AddSystem(&idle);
        }
    }
    void Animate() override { log->Add(id, "Animate"); }
    void Render() override { log->Add(id, "Render"); }
    System idle;
};

TEST(Lifecycle, SystemsAnimateAfterLateUpdateAndMayBeMadeDuringATurn) {
    Fixture f;
    LoggingSystem first;
    first.log = &f.log;
    first.id = "S";
    first.engine = &f.engine;
    f.engine.AddSystem(&first);
    f.engine.MakeLive(f.Make("A"));
    f.Take();
    f.engine.Frame(0.02);
    // The new system gets its turn in the very step that made it, right after its maker, and keeps
    // that place in the later passes.
    EXPECT_EQ(f.Take(),
              (std::vector<std::string>{"A.Start", "A.FixedUpdate", "S.PhysicsStep",
                                        "S+.PhysicsStep", "A.Update", "A.LateUpdate", "S.Animate",
                                        "S+.Animate", "S.Render", "S+.Render"}));
    // `first` is declared after the fixture and so is destroyed before the engine; the engine must
    // let go of it and what it owns while they still exist.
    f.engine.RemoveSystem(&first.idle);
    f.engine.RemoveSystem(first.made.get());
    f.engine.RemoveSystem(&first);
}

// Whatever changes which objects a walk of the trees meets, in what order, or
// with what components, moves the tree stamp; a reader that kept what it
// found while the stamp stood would otherwise miss the change.
TEST(Lifecycle, EveryChangeOfTheTreesMovesTheTreeStamp) {
    Fixture f;
    f.engine.SetActiveScene(f.engine.CreateScene("Level", 1));
    GameObject& root = f.Make("Root");
    GameObject& a = f.Make("A", 0, &root);
    GameObject& b = f.Make("B", 0, &root);
    GameObject& loose = f.Make("Loose");
    f.engine.MakeLive(root);
    f.engine.MakeLive(loose);
    f.engine.Frame(kFrame60);
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool afterFrame;  // the change lands at the end of the frame
    };
    // The entries build on each other and must keep their order: switching on needs the switching
    // off before it, and the destroyed component is the Recorder added just above, found as the
    // last in the list.
    const Change changes[] = {
        {"an object made", [&] { f.engine.CreateGameObject("New"); }, false},
        {"an object switched off", [&] { a.SetActive(false); }, false},
        {"... and on again", [&] { a.SetActive(true); }, false},
        {"an object moved among its siblings", [&] { b.transform().SetSiblingIndex(0); }, false},
        {"an object moved under another", [&] { b.transform().SetParent(&a.transform()); }, false},
        {"... and out to be a root", [&] { b.transform().SetParent(nullptr); }, false},
        {"a layer changed", [&] { a.SetLayer(9); }, false},
        {"a component added", [&] { AddRecorder(a, f.log, 0); }, false},
        {"a component destroyed", [&] { f.engine.Destroy(a.Components().back().get()); }, true},
        {"an object kept across loads", [&] { f.engine.KeepAcrossLoads(loose); }, false},
        {"an object destroyed", [&] { f.engine.Destroy(&b); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const uint64_t before = f.engine.TreeStamp();
        change.apply();
        // Only the destroys get a frame; the other changes must move the stamp at once.
        if (change.afterFrame) f.engine.Frame(kFrame60);
        EXPECT_NE(f.engine.TreeStamp(), before);
    }
}

}  // namespace
}  // namespace eng::test
