/*
 * Drives an engine frame by frame to check when calls by name and coroutines run, and what ends
 * them. Fixture holds one object with a Waiter, whose callbacks, bound methods and routines append
 * to the same list, so a test can read their order from it. A routine is made by calling a Waiter
 * method, handed to StartCoroutine, and then moved on by frames. StepRecorder can write into that
 * list too, which places physics and rendering among the rest.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

class Waiter : public Behaviour {
    LB_COMPONENT(Waiter)
  public:
    std::vector<std::string> got;
    Waiter() {
        // Invoke looks a method up by this string, so a name that is not bound here ends in a
        // logged error instead of a call.
        Bind("FixPos", &Waiter::FixPos);
        Bind("Other", &Waiter::Other);
    }
    void FixPos() {
        // The frame number tells in which frame the call came: "FixPos@5" ran in the fifth.
        got.push_back("FixPos@" + std::to_string(Engine::Current().Clock().frameCount));
    }
    void Other() { got.push_back("Other"); }
    void FixedUpdate() override { got.push_back("FixedUpdate"); }
    void LateUpdate() override { got.push_back("LateUpdate"); }

    Routine Seconds(float s) {
        got.push_back("begin");
        co_await WaitForSeconds{s};
        // std::to_string prints six decimals, so 0.1 reads "0.100000" and a tiny rounding error in
        // the time does not show.
        got.push_back("after " + std::to_string(Engine::Current().Clock().time));
    }
    Routine EveryFrame() {
        // Has no end of its own: it goes on until it is stopped or its object is deactivated or
        // destroyed. The tick comes after the wait, so starting it logs nothing yet.
        for (;;) {
            co_await NextFrame{};
            got.push_back("tick");
        }
    }
    Routine AfterPhysics() {
        co_await WaitForFixedUpdate{};
        got.push_back("physics-routine");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        got.push_back("end-of-frame");
    }
};

struct StepRecorder : System {
    // Has to be set before the first frame, because both overrides use it unchecked.
    std::vector<std::string>* got;
    void PhysicsStep(float) override { got->push_back("step"); }
    void Render() override { got->push_back("render"); }
};

struct Fixture {
    // The order of these members matters: each initialiser uses the one before it, engine first,
    // then the object, then its component.
    Engine engine{QuietConfig()};
    GameObject* object = engine.CreateGameObject("W");
    Waiter* w = object->AddComponent<Waiter>();
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};

TEST(Invoke, RunsAfterItsDelayAndCancelsByName) {
    Fixture f;
    f.w->Invoke("FixPos", 0.1f);
    f.w->Invoke("Other", 0.1f);
    EXPECT_TRUE(f.w->IsInvoking("FixPos"));
    f.w->CancelInvoke("Other");
    EXPECT_FALSE(f.w->IsInvoking("Other"));
    EXPECT_TRUE(f.w->IsInvoking("FixPos"));
    f.Frames(4);  // t = 0.08
    // rfind from position 0 matches only at the start of a string, so this finds "FixPos@" with
    // whatever frame number follows.
    EXPECT_TRUE(std::none_of(f.w->got.begin(), f.w->got.end(),
                             [](auto& s) { return s.rfind("FixPos", 0) == 0; }));
    f.Frames(1);  // t = 0.10
    EXPECT_NE(std::find(f.w->got.begin(), f.w->got.end(), "FixPos@5"), f.w->got.end());
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "Other"), 0);
    EXPECT_FALSE(f.w->IsInvoking());
}

TEST(Invoke, RepeatingKeepsComingUntilCancelled) {
    Fixture f;
    // Calls fall due every 0.04 s and frames come every 0.02 s, so the sixth call is due exactly
    // at the tenth frame. If rounding pushed it one frame later, the count would be five.
    f.w->InvokeRepeating("Other", 0.0f, 0.04f);
    f.Frames(10);  // 0.02 .. 0.20: due at 0, .04, .08, .12, .16, .20
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "Other"), 6);
    f.w->CancelInvoke();
    f.Frames(5);
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "Other"), 6);
}

TEST(Invoke, KeptWhileInactiveDroppedWithTheObject) {
    Fixture f;
    f.w->Invoke("Other", 0.05f);
    f.object->SetActive(false);
    // Three frames reach 0.06 s, past the delay of 0.05 s: the call comes although the object is
    // inactive.
    f.Frames(3);
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "Other"), 1);
    f.object->SetActive(true);
    f.w->Invoke("Other", 0.05f);
    // The second call is still waiting here. It must leave the pending list with its object, not
    // stay there until its time comes.
    f.engine.Destroy(f.object);
    f.Frames(5);
    EXPECT_EQ(f.engine.Tasks().PendingInvokeCount(), 0u);
}

TEST(Invoke, AnUnboundNameIsLoggedNotCalled) {
    Fixture f;
    // Capturing starts before Invoke, so the error is caught whether it is logged at once or
    // during the frame.
    f.engine.GetTrace().Capture(true);
    f.w->Invoke("Missing", 0);
    f.Frames(1);
    auto logs = f.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
    EXPECT_NE(logs[0]["text"].get<std::string>().find("Missing"), std::string::npos);
}

TEST(Routine, WaitsForSecondsOfGameTime) {
    Fixture f;
    f.w->StartCoroutine(f.w->Seconds(0.1f));
    EXPECT_EQ(f.w->got, std::vector<std::string>{"begin"});  // runs to its first wait at once
    f.w->got.clear();
    f.Frames(4);
    EXPECT_TRUE(std::none_of(f.w->got.begin(), f.w->got.end(),
                             [](auto& s) { return s.rfind("after", 0) == 0; }));
    f.Frames(1);
    EXPECT_NE(std::find(f.w->got.begin(), f.w->got.end(), "after 0.100000"), f.w->got.end());
}

TEST(Routine, PhysicsAndEndOfFrameWaitsResumeAtTheirPhase) {
    Fixture f;
    StepRecorder steps;
    steps.got = &f.w->got;
    f.engine.AddSystem(&steps);
    f.w->StartCoroutine(f.w->AfterPhysics());
    f.w->StartCoroutine(f.w->EndOfFrame());
    f.Frames(1);
    // The fixed-update wait resumes after the FixedUpdate callbacks but before the physics step,
    // and the end-of-frame wait only after rendering. Exactly one fixed step fits into this first
    // frame of 0.02 s.
    EXPECT_EQ(f.w->got, (std::vector<std::string>{"FixedUpdate", "physics-routine", "step",
                                                  "LateUpdate", "render", "end-of-frame"}));
    f.engine.RemoveSystem(&steps);  // it dies before the engine
}

TEST(Routine, StopsByHandleAndDiesWithItsObject) {
    Fixture f;
    RoutineHandle h = f.w->StartCoroutine(f.w->EveryFrame());
    f.Frames(2);
    f.w->StopCoroutine(h);
    f.Frames(2);
    // Both ticks come from the two frames before the stop; the two after it add none.
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "tick"), 2);
    EXPECT_FALSE(f.engine.Tasks().IsRunning(h));

    f.w->got.clear();
    f.w->StartCoroutine(f.w->EveryFrame());
    f.object->SetActive(false);  // deactivation ends routines
    // Switching the object back on does not revive the routine that deactivation ended, so no tick
    // may follow.
    f.object->SetActive(true);
    f.Frames(2);
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "tick"), 0);

    f.w->StartCoroutine(f.w->EveryFrame());
    f.w->SetEnabled(false);  // disabling only the behaviour does not
    f.Frames(1);
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "tick"), 1);
    // The routine has outlived the disabling of its behaviour up to here, so it is the destroyed
    // object that brings the live count to zero.
    f.engine.Destroy(f.object);
    f.Frames(2);
    EXPECT_EQ(f.engine.Tasks().LiveRoutineCount(), 0u);
}

// A finished routine's bookkeeping is reused by the next start: the old
// handle must stay finished and stopping it must not stop the new routine.
TEST(Routine, AStartAfterOneEndedKeepsTheHandlesApart) {
    Fixture f;
    RoutineHandle first = f.w->StartCoroutine(f.w->EveryFrame());
    f.w->StopCoroutine(first);
    f.Frames(1);  // swept
    RoutineHandle second = f.w->StartCoroutine(f.w->EveryFrame());
    EXPECT_FALSE(f.engine.Tasks().IsRunning(first));
    EXPECT_TRUE(f.engine.Tasks().IsRunning(second));
    f.w->StopCoroutine(first);
    f.w->got.clear();
    f.Frames(2);
    EXPECT_EQ(std::count(f.w->got.begin(), f.w->got.end(), "tick"), 2);
    EXPECT_EQ(f.engine.Tasks().LiveRoutineCount(), 1u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    Fixture f;
    f.object->SetActive(false);
    // A refused start returns a handle that tests as false, and nothing is left in the live count.
    EXPECT_FALSE(f.w->StartCoroutine(f.w->EveryFrame()));
    EXPECT_EQ(f.engine.Tasks().LiveRoutineCount(), 0u);
}

// Behaviours and plain components of more types than the engine keeps slots
// for when it tells the two apart, so types share slots: deactivating their
// object ends every behaviour's routines, destroying it also every call by
// name, whichever type last held a slot.
template <int N>
class ManyWaiter : public Behaviour {
    LB_COMPONENT(ManyWaiter)
  public:
    ManyWaiter() { Bind("Tick", &ManyWaiter::Tick); }
    void Tick() {}
    Routine Forever() {
        for (;;) co_await NextFrame{};
    }
};
template <int N>
class ManyPlain : public Component {
    LB_COMPONENT(ManyPlain)
};

template <int... N>
void AddManyKinds(GameObject& o, std::integer_sequence<int, N...>) {
    // Passing K wrapped in an integral_constant keeps it a compile-time value, so that it can pick
    // the component types. The fold below runs this once for each N, adding one plain type and one
    // behaviour type every time.
    auto add = [&]<int K>(std::integral_constant<int, K>) {
        o.AddComponent<ManyPlain<K>>();
        auto* w = o.AddComponent<ManyWaiter<K>>();
        w->StartCoroutine(w->Forever());
        // First due after one second, which the four short frames of the test never reach, so a
        // call leaves the pending count only when its object is destroyed.
        w->InvokeRepeating("Tick", 1, 1);
    };
    (add(std::integral_constant<int, N>{}), ...);
}

TEST(Routine, EndWithTheirBehaviourOfEveryType) {
    constexpr int kTypes = 80;
    Engine engine{QuietConfig()};
    GameObject* a = engine.CreateGameObject("A");
    GameObject* b = engine.CreateGameObject("B");
    AddManyKinds(*a, std::make_integer_sequence<int, kTypes>{});
    AddManyKinds(*b, std::make_integer_sequence<int, kTypes>{});
    engine.Frame(0.02);
    ASSERT_EQ(engine.Tasks().LiveRoutineCount(), 2u * kTypes);

    a->SetActive(false);
    engine.Frame(0.02);
    // Only the 80 routines on B are left, while all 160 calls by name stay pending, because
    // deactivation keeps them.
    EXPECT_EQ(engine.Tasks().LiveRoutineCount(), size_t{kTypes});
    EXPECT_EQ(engine.Tasks().PendingInvokeCount(), 2u * kTypes);

    engine.Destroy(b);
    engine.Frame(0.02);
    EXPECT_EQ(engine.Tasks().LiveRoutineCount(), 0u);
    // B took its 80 calls along; the 80 of the inactive A remain until A is destroyed as well.
    EXPECT_EQ(engine.Tasks().PendingInvokeCount(), size_t{kTypes});
    engine.Destroy(a);
    engine.Frame(0.02);
    EXPECT_EQ(engine.Tasks().PendingInvokeCount(), 0u);
}

}  // namespace
}  // namespace eng::test
