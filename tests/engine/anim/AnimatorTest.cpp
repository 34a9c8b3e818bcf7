/*
 * Checks a state machine that drives animation on game objects. A controller asset, read from a
 * file or from JSON in the test, supplies parameters, states and transitions, and an Animator on
 * an object in a fresh world runs it. SetController and Play enter a state at once, while a
 * changed parameter takes effect in a later frame, so tests set values, run frames and then read
 * the state. The engine's trace supplies the second half of the evidence: it lists the states
 * entered in order, which shows detours and restarts that the current state alone would hide.
 */
#include "engine/anim/Animator.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "tests/engine/anim/AnimTestKit.h"

namespace eng::test {
namespace {

struct AnimatorWorld : AnimWorld {
    // A syntax error in the literal throws from parse, while a well-formed document with bad
    // entries still yields a controller that lists its errors. The fixed label stands for the file
    // path and turns up in those error messages.
    std::shared_ptr<AnimatorController> Controller(const char* json) {
        return AssetFromJson<AnimatorController>(nlohmann::json::parse(json),
                                                 "test.controller.json");
    }
    // Filters the trace by object name, so objects that share a name would be mixed together. A
    // state that is entered again appears again, which is how the tests tell a restart from a
    // state that simply ran on.
    std::vector<std::string> StatesEntered(const std::string& object) {
        std::vector<std::string> out;
        for (const auto& e : engine.GetTrace().Events("anim_state")) {
            if (e["object"] == object) out.push_back(e["state"]);
        }
        return out;
    }
};

TEST(Animator, RunnerControllerFollowsTheParametersTheRunnerSets) {
    AnimatorWorld w;
    auto controller = w.Asset<AnimatorController>(std::string(LB_SOURCE_DIR) +
                                                  "/assets/anim/Runner.controller.json");
    ASSERT_TRUE(controller);
    // Bad entries are dropped rather than failing the load, so a non-null controller does not
    // prove that every transition survived. The empty error list does.
    ASSERT_TRUE(controller->Errors().empty()) << ::testing::PrintToString(controller->Errors());

    GameObject& runner = w.Make("Runner");
    auto* anim = runner.AddComponent<Animator>();
    anim->SetController(controller);
    // The game keeps its parameter names interned.
    const Name isOnGround("IsOnGround"), isFalling("IsFalling"), idleSpeed("IdleSpeed");

    // One move in a running sequence: act changes the animator and state names where it must be
    // some frames later. Steps share one animator, so each starts from the state and parameters
    // the previous ones left.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
    };
    // Order matters here. Landing expects Run and not Idle while IdleSpeed is still 1 from the
    // second step, and the last step sets the same values as the landing to show that they do not
    // pull the animator out of Dance.
    const Step steps[] = {
        {"first activation", [&] { anim->SetBool(isOnGround, true), anim->SetFloat(idleSpeed, 0); },
         "Idle"},
        {"start moving", [&] { anim->SetFloat(idleSpeed, 1); }, "Run"},
        {"take-off over a gap", [&] { anim->SetBool(isOnGround, false); }, "Hang"},
        {"stick dropped", [&] { anim->SetBool(isFalling, true); }, "Fall"},
        {"landing", [&] { anim->SetBool(isOnGround, true), anim->SetBool(isFalling, false); },
         "Run"},
        {"finish landing", [&] { anim->Play("Dance"); }, "Dance"},
        {"dance holds after the landing's parameters",
         [&] { anim->SetBool(isOnGround, true), anim->SetBool(isFalling, false); }, "Dance"},
    };
    for (const Step& s : steps) {
        s.act();
        // Several frames instead of one, so a state that is entered and then left again straight
        // away fails the check.
        w.Frames(3);
        EXPECT_EQ(anim->GetCurrentStateName(), s.state) << s.what;
        EXPECT_TRUE(anim->IsInState(s.state)) << s.what;
    }
    // Seven steps give six entries, because the last step must stay in Dance without entering it
    // again. An extra state passed through between two steps would also show up here.
    EXPECT_EQ(w.StatesEntered("Runner"),
              (std::vector<std::string>{"Idle", "Run", "Hang", "Fall", "Run", "Dance"}));
    // Neither the transitions nor Play reset parameters: the 1 dates from the second step.
    EXPECT_FLOAT_EQ(anim->GetFloat(idleSpeed), 1);
    EXPECT_TRUE(anim->GetBool(isOnGround));
}

TEST(Animator, ConditionsCompareParametersAsAuthored) {
    // One condition on one parameter "p", with the call that changes it and whether that call must
    // move the animator from A to B. The default is a float for every type, so a bool that starts
    // true is written as 1.
    struct Case {
        const char* what;
        const char* type;
        float defaultValue;
        const char* mode;
        float threshold;
        std::function<void(Animator&)> act;
        bool switches;
    };
    // Each default is chosen so that the condition does not hold before act runs. "less" than 0.5
    // starts from 1, for example, and "notEqual" to 3 starts from 3. The strict cases set exactly
    // 0.5, which a float holds without rounding, so they separate "greater" from "greater or
    // equal".
    const Case cases[] = {
        {"float greater is strict", "float", 0, "greater", 0.5f,
         [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"float greater", "float", 0, "greater", 0.5f, [](Animator& a) { a.SetFloat("p", 0.51f); },
         true},
        {"float less is strict", "float", 1, "less", 0.5f,
         [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"float less", "float", 1, "less", 0.5f, [](Animator& a) { a.SetFloat("p", 0.49f); }, true},
        {"int equals", "int", 0, "equals", 3, [](Animator& a) { a.SetInteger("p", 3); }, true},
        {"int equals, other value", "int", 0, "equals", 3,
         [](Animator& a) { a.SetInteger("p", 2); }, false},
        {"int notEqual", "int", 3, "notEqual", 3, [](Animator& a) { a.SetInteger("p", 4); }, true},
        {"int greater", "int", 0, "greater", 1, [](Animator& a) { a.SetInteger("p", 2); }, true},
        {"bool false", "bool", 1, "false", 0, [](Animator& a) { a.SetBool("p", false); }, true},
        {"bool false, still true", "bool", 1, "false", 0, [](Animator& a) { a.SetBool("p", true); },
         false},
        {"bool true", "bool", 0, "true", 0, [](Animator& a) { a.SetBool("p", true); }, true},
        {"trigger", "trigger", 0, "true", 0, [](Animator& a) { a.SetTrigger("p"); }, true},
        {"trigger reset before use", "trigger", 0, "true", 0,
         [](Animator& a) { a.SetTrigger("p"), a.ResetTrigger("p"); }, false},
        {"nothing set", "float", 0, "greater", 0.5f, [](Animator&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps parameters, triggers and states from leaking into the
        // next one.
        AnimatorWorld w;
        nlohmann::json doc = nlohmann::json::parse(R"({
            "type": "AnimatorController",
            "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p"}]}]})");
        // The outermost braces make an array of one element, and the name and value pairs inside
        // them become that element's object.
        doc["parameters"] = {{{"name", "p"}, {"type", c.type}, {"default", c.defaultValue}}};
        doc["transitions"][0]["conditions"][0]["mode"] = c.mode;
        doc["transitions"][0]["conditions"][0]["threshold"] = c.threshold;
        auto controller = w.AssetFromJson<AnimatorController>(doc, "conditions.controller.json");
        ASSERT_TRUE(controller);
        ASSERT_TRUE(controller->Errors().empty()) << ::testing::PrintToString(controller->Errors());
        auto* anim = w.Make("O").AddComponent<Animator>();
        anim->SetController(controller);
        // Frames before act prove that the default value alone does not take the transition.
        // Without this check, a case that expects a switch could pass for the wrong reason.
        w.Frames(2);
        ASSERT_TRUE(anim->IsInState("A"));
        c.act(*anim);
        w.Frames(2);
        // B has no way out, so a switch made in either of the two frames is still visible here.
        EXPECT_EQ(anim->IsInState("B"), c.switches);
    }
}

TEST(Animator, ATriggerIsUsedOnceAndAnyStateNeverRestartsTheStateItLeadsTo) {
    AnimatorWorld w;
    auto controller = w.Controller(R"({
        "type": "AnimatorController",
        "parameters": [{"name": "Next", "type": "trigger"}, {"name": "Hit", "type": "bool"}],
        "states": [{"name": "A"}, {"name": "B"}, {"name": "Hurt", "loop": true}],
        "transitions": [
            {"from": "A", "to": "B", "conditions": [{"parameter": "Next", "mode": "true"}]},
            {"from": "B", "to": "A", "conditions": [{"parameter": "Next", "mode": "true"}]},
            {"from": "*", "to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "true"}]}]})");
    GameObject& o = w.Make("O");
    auto* anim = o.AddComponent<Animator>();
    anim->SetController(controller);
    // A and B lead to each other on the same trigger. If taking a transition did not use it up,
    // the animator would swing between them, and an odd number of swings would also end in B. The
    // list of entered states at the end rules that out.
    anim->SetTrigger("Next");
    w.Frames(5);
    EXPECT_TRUE(anim->IsInState("B"));  // not back to A: the trigger was used up

    anim->SetBool("Hit", true);
    // Hit stays true, so the any-state condition holds in every one of these frames. The first
    // frame enters Hurt at 0 and the other 59 advance it; with 60 frames to one pass of a state
    // without a clip, that gives 59/60. A restart each frame would keep the time near 0.
    w.Frames(60);
    EXPECT_TRUE(anim->IsInState("Hurt"));
    EXPECT_NEAR(anim->GetNormalizedTime(), 59.0 / 60, 1e-4);  // entered once, then ran on
    EXPECT_EQ(w.StatesEntered("O"), (std::vector<std::string>{"A", "B", "Hurt"}));
}

TEST(Animator, ExitTimeWaitsForTheStatesClipAtItsSpeedAndItsEventsFireFirst) {
    AnimatorWorld w;
    // Events sit on both edges of the clip, at 0 and at its full length, where an off-by-one frame
    // or an early transition would lose them.
    auto pop = MakeClip("Pop", 1, false, {{0, "Begin"}, {1, "End"}});
    auto controller = w.Controller(R"({
        "type": "AnimatorController",
        "parameters": [{"name": "Ready", "type": "bool"}],
        "states": [{"name": "Pop", "speed": 2}, {"name": "Idle"}, {"name": "Done"}],
        "transitions": [
            {"from": "Pop", "to": "Idle", "hasExitTime": true, "exitTime": 1},
            {"from": "Idle", "to": "Done", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"parameter": "Ready", "mode": "true"}]}]})");
    // The JSON names no clip, so it is attached by hand. This has to come before SetController,
    // which enters the first state immediately.
    controller->states[0].clip.SetAsset(pop);
    GameObject& o = w.Make("Panel");
    auto* log = o.AddComponent<EventLog>();
    auto* anim = o.AddComponent<Animator>();
    anim->SetController(controller);
    const double start = w.Now();
    std::vector<double> frames;
    while (!anim->IsInState("Idle")) {
        w.engine.Frame(kFrame60);
        // Ends the test if the transition is never taken, where the loop would otherwise run
        // forever.
        ASSERT_LT(w.Now(), start + 2);
    }
    // Speed 2: the 1 s clip ends after 0.5 s of game time.
    EXPECT_NEAR(w.Now() - start, 0.5, 1e-6);
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"Begin", "End"}));
    // "End" arrives in the very frame that switched to Idle, so leaving a state at its end must
    // not swallow the event placed there.
    EXPECT_EQ(log->hits[1].time, w.Now());

    // Exit time alone is not enough when the transition also has a condition.
    w.Frames(60);
    // Idle passed its exit time of 0.5 long ago and is held by Ready alone.
    EXPECT_TRUE(anim->IsInState("Idle"));
    anim->SetBool("Ready", true);
    // An exit time that has been reached stays reached: one frame after Ready turns true is
    // enough, with no wait for another pass.
    w.Frames(1);
    EXPECT_TRUE(anim->IsInState("Done"));
}

TEST(Animator, PlayRestartsTheStateFromItsStartAndRefusesUnknownStates) {
    AnimatorWorld w;
    auto controller = w.Asset<AnimatorController>("anim/PrizePanel.controller.json");
    ASSERT_TRUE(controller);
    GameObject& panel = w.Make("PrizePanel");
    // The clip moves this child and not the panel itself, so the object's name and its place below
    // the panel are part of the setup.
    GameObject& buttons = w.Make("Buttons", &panel);
    auto* log = panel.AddComponent<EventLog>();
    auto* anim = panel.AddComponent<Animator>();
    anim->SetController(controller);
    // A scale that the clip does not start with, so the check right after Play can tell a written
    // value from an untouched one.
    buttons.transform().SetLocalScale({0.2f, 0.2f, 1});
    EXPECT_EQ(anim->GetCurrentStateName(), "PrizePanel_Idle");

    ASSERT_TRUE(anim->Play("FinishBtn_pop"));
    EXPECT_EQ(buttons.transform().LocalScale(), Vec3(0, 0, 1));  // written at once
    // Half of a pop that lasts 30 frames, which puts both the time and the scale at 0.5.
    w.Frames(15);
    EXPECT_NEAR(anim->GetNormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(buttons.transform().LocalScale().x, 0.5f, 1e-4f);

    ASSERT_TRUE(anim->Play("FinishBtn_pop"));  // the current state: from its start
    EXPECT_EQ(anim->GetNormalizedTime(), 0);
    // Counted from the restart, the pop ends on frame 30, so 29 frames must not fire "End" and one
    // more must. Had Play kept the old position, the 15 earlier frames would have brought "End" on
    // after 15 of these.
    w.Frames(29);
    EXPECT_EQ(log->Count("End"), 0u);
    w.Frames(1);
    EXPECT_EQ(log->Count("End"), 1u);
    EXPECT_EQ(buttons.transform().LocalScale(), Vec3(1, 1, 1));
    w.Frames(30);
    EXPECT_EQ(log->Count("End"), 1u);  // a finished state holds and stays quiet

    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(anim->GetCurrentStateName(), "FinishBtn_pop");
    // Counts the warnings of the whole test, so the valid Play calls before this must not have
    // logged one.
    EXPECT_EQ(w.Logs("warning").size(), 1u);

    ASSERT_TRUE(anim->Play("PrizePanel_Idle"));
    // Replaying the current state counts as entering it, hence the double entry. The refused name
    // leaves no trace.
    EXPECT_EQ(w.StatesEntered("PrizePanel"),
              (std::vector<std::string>{"PrizePanel_Idle", "FinishBtn_pop", "FinishBtn_pop",
                                        "PrizePanel_Idle"}));
}

TEST(Animator, ADisabledAnimatorKeepsItsParametersButNeitherAdvancesNorSwitches) {
    AnimatorWorld w;
    // The parameter and the second state are both called Zoom. They are looked up separately, so
    // the shared name is no conflict.
    auto controller = w.Controller(R"({
        "type": "AnimatorController",
        "parameters": [{"name": "Zoom", "type": "bool"}],
        "states": [{"name": "Normal", "loop": true}, {"name": "Zoom", "loop": true}],
        "transitions": [
            {"from": "Normal", "to": "Zoom", "conditions": [{"parameter": "Zoom", "mode": "true"}]}]})");
    GameObject& camera = w.Make("Camera");
    auto* anim = camera.AddComponent<Animator>();
    anim->SetController(controller);
    w.Frames(30);
    const float before = anim->GetNormalizedTime();
    EXPECT_NEAR(before, 0.5f, 1e-4f);  // entered at time 0 by SetController

    anim->SetEnabled(false);
    // Stored although the animator is disabled; the transition it allows has to wait until the
    // animator runs again.
    anim->SetBool("Zoom", true);
    w.Frames(120);
    EXPECT_TRUE(anim->GetBool("Zoom"));
    EXPECT_TRUE(anim->IsInState("Normal"));
    EXPECT_FLOAT_EQ(anim->GetNormalizedTime(), before);

    anim->SetEnabled(true);
    // The value set while disabled is acted on in the first enabled frame, which enters Zoom at
    // time 0.
    w.Frames(1);
    EXPECT_TRUE(anim->IsInState("Zoom"));
    // Same for a deactivated object; the time away does not count.
    camera.SetActive(false);
    w.Frames(60);
    camera.SetActive(true);
    w.Frames(30);
    // Zoom has run for 30 active frames of the 60 that make one pass, hence 0.5.
    EXPECT_NEAR(anim->GetNormalizedTime(), 0.5f, 1e-4f);
}

TEST(Animator, BrokenControllerEntriesAreDroppedAndNamedTheRestWorks) {
    AnimatorWorld w;
    auto controller = w.Controller(R"({
        "type": "AnimatorController",
        "defaultState": "Missing",
        "parameters": [{"name": "Go", "type": "bool"}, {"name": "Odd", "type": "vector"},
                       {"name": "Go", "type": "float"}],
        "states": [{"name": "A"}, {"name": "B"}, {"name": "A"}],
        "transitions": [
            {"from": "A", "to": "Nowhere", "conditions": [{"parameter": "Go", "mode": "true"}]},
            {"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "greater"}]},
            {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "greater"}]},
            {"from": "A", "to": "B"},
            {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "true"}]}]})");
    const auto& errors = controller->Errors();
    // One message per bad entry: an unknown type, a repeated parameter, a repeated state, a
    // missing default, and four transitions that cannot be used.
    ASSERT_EQ(errors.size(), 8u) << ::testing::PrintToString(errors);
    for (const char* expected :
         {"'Odd'", "'Go' is declared twice", "'A' is declared twice", "default state 'Missing'",
          "no state 'Nowhere'", "no parameter 'Speed'", "mode 'greater'", "condition or an exit"}) {
        // Matches a fragment in any message, so neither the order of the errors nor their full
        // wording is fixed by this test.
        bool found = false;
        for (const auto& e : errors) found |= e.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << expected;
    }
    EXPECT_NE(errors[0].find("test.controller.json"), std::string::npos);
    // Of five transitions just the last one is usable.
    EXPECT_EQ(controller->transitions.size(), 1u);

    auto* anim = w.Make("O").AddComponent<Animator>();
    anim->SetController(controller);
    EXPECT_TRUE(anim->IsInState("A"));  // the first state stands in for a missing default
    // Of the two declarations of Go the first one counts, so it is still a bool and can be set as
    // one.
    anim->SetBool("Go", true);
    w.Frames(1);
    EXPECT_TRUE(anim->IsInState("B"));
}

TEST(Animator, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    AnimatorWorld w;
    auto controller = w.Controller(R"({
        "type": "AnimatorController",
        "parameters": [{"name": "isMsg", "type": "bool", "default": 1},
                       {"name": "Speed", "type": "float", "default": 0.25}],
        "states": [{"name": "Toast_idle"}]})");
    GameObject& strip = w.Make("Strip");
    // Deactivated before the component is added, so the animator does not wake and the reads below
    // happen before any state is entered.
    strip.SetActive(false);
    auto* anim = strip.AddComponent<Animator>();
    // Assigns the reference directly, without SetController, so that activating the object is what
    // enters the first state.
    anim->controller.SetAsset(controller);
    // Not awoken yet: reads give the authored defaults.
    EXPECT_TRUE(anim->GetBool("isMsg"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.25f);
    strip.SetActive(true);
    EXPECT_EQ(anim->GetCurrentStateName(), "Toast_idle");

    for (int i = 0; i < 3; ++i) anim->SetBool("Nope", true);
    anim->SetFloat("isMsg", 0);  // a bool set as a float
    anim->SetBool("Speed", true);
    EXPECT_TRUE(anim->GetBool("isMsg"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.25f);
    EXPECT_FALSE(anim->GetBool("Nope"));
    // Three calls with "Nope" give one warning and the two mistyped calls give one each. Reading
    // "Nope" adds none.
    EXPECT_EQ(w.Logs("warning").size(), 3u) << ::testing::PrintToString(w.Logs("warning"));
    EXPECT_FALSE(anim->HasParameter(Name("Nope")));

    // Without a controller nothing breaks either.
    auto* bare = w.Make("Bare").AddComponent<Animator>();
    bare->SetBool("isMsg", true);
    EXPECT_FALSE(bare->Play("Toast_idle"));
    EXPECT_EQ(bare->GetCurrentStateName(), "");
    // Frames must also run with no controller set.
    w.Frames(2);
}

}  // namespace
}  // namespace eng::test
