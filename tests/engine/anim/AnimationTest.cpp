/*
 * Runs the clip player through whole engine frames and checks when events fire, when a clip ends,
 * what its curves write and how playback reacts to being changed. Each test puts an Animation on
 * an object in a fresh AnimWorld and gives it a clip, through AddClip or as the default clip that
 * a plain Play or an enable starts. Frames advance the game clock, and the results are read back
 * from the EventLog hits, the driven fields and the captured log. Play writes the values at time 0
 * at once, but events wait for the first frame after it.
 */
#include "engine/anim/Animation.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "tests/engine/anim/AnimTestKit.h"

namespace eng::test {
namespace {

// The first frame time after `start` that reaches start + offset.
double FirstFrameReaching(const std::vector<double>& frames, double start, double offset) {
    // The frame in which Play was called never counts, even for an offset of 0. The 1e-6 slack
    // absorbs rounding in the summed frame times. With frames of 1/7 s and an offset of 0.75, 5.25
    // frames are needed, so the sixth is returned.
    for (double t : frames) {
        if (t > start && t >= start + offset - 1e-6) return t;
    }
    // No frame time is negative, so a missing frame cannot match a recorded event.
    return -1;
}

TEST(Animation, EventsFireOnceInTheFrameThatReachesThemAtAnyFrameRate) {
    // At 1/60 and 0.25 a frame lands on the 0.75 s event (45 and 3 frames); at 1/30, 0.02 and 1/7
    // the event falls between two frames and must fire in the later one.
    for (double dt : {1.0 / 60, 1.0 / 30, 0.02, 1.0 / 7, 0.25}) {
        SCOPED_TRACE(dt);
        AnimWorld w;
        GameObject& o = w.Make("Panel");
        auto* log = o.AddComponent<EventLog>();
        auto* anim = o.AddComponent<Animation>();
        anim->AddClip(
            MakeClip("Pop", 1.5f, false, {{0, "Begin"}, {0.75f, "Middle"}, {1.5f, "End"}}));
        // Frames run before Play, so event times have to count from the call and not from the
        // start of the world.
        w.Frames(3, dt);
        const double start = w.Now();
        ASSERT_TRUE(anim->Play("Pop"));
        std::vector<double> frames;
        double endedAt = -1;
        // Three seconds is twice the clip's length, so an event that fired again after the end
        // would show up in the list of names.
        while (w.Now() < start + 3) {
            w.engine.Frame(dt);
            frames.push_back(w.Now());
            if (endedAt < 0 && !anim->IsPlaying()) endedAt = w.Now();
        }
        ASSERT_EQ(log->Names(), (std::vector<std::string>{"Begin", "Middle", "End"}));
        EXPECT_DOUBLE_EQ(log->hits[0].time, frames.front());  // the first advance
        EXPECT_DOUBLE_EQ(log->hits[1].time, FirstFrameReaching(frames, start, 0.75));
        EXPECT_DOUBLE_EQ(log->hits[2].time, FirstFrameReaching(frames, start, 1.5));
        // The last event fires before the clip counts as ended, in that frame.
        EXPECT_DOUBLE_EQ(endedAt, log->hits[2].time);
    }
}

// Plays its target once the game time reaches `at`, from Update or FixedUpdate.
class Starter final : public Behaviour {
    LB_COMPONENT(Starter)
  public:
    Animation* target = nullptr;
    double at = 0;
    bool fromFixedUpdate = false;
    double playedAt = -1;

    void FixedUpdate() override {
        if (fromFixedUpdate) Go();
    }
    void Update() override {
        if (!fromFixedUpdate) Go();
    }

  private:
    void Go() {
        // Plays once only: playedAt stays negative until then. The slack lets a clock that sums to
        // just under `at` still count as having reached it.
        if (playedAt >= 0 || engine().Clock().time < at - 1e-9) return;
        playedAt = engine().Clock().time;
        target->Play();
    }
};

TEST(Animation, AClipEndsItsLengthAfterPlayWhoeverCallsPlayAndWhen) {
    struct Case {
        const char* what;
        bool starterFirst;
        bool fromFixedUpdate;
        // At 60 frames per second 0.12 s is 7.2 frames, so that start does not fall on a frame,
        // while 0.5 s is exactly 30 frames.
        double at;
    };
    const Case cases[] = {
        {"caller updates before the player", true, false, 0.5},
        {"caller updates after the player", false, false, 0.5},
        {"called in a physics step between frames", true, true, 0.12},
        {"called in a physics step, caller after", false, true, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimWorld w;
        // Only the order in which the two objects are made differs between the cases. The
        // components are added in the same order below either way.
        GameObject* starterObject = c.starterFirst ? &w.Make("Starter") : nullptr;
        GameObject& o = w.Make("Player");
        if (!starterObject) starterObject = &w.Make("Starter");
        auto* anim = o.AddComponent<Animation>();
        // Leaves the Starter as the only one that can start the clip.
        anim->playAutomatically = false;
        anim->clip.SetAsset(MakeClip("Dash", 1.5f, false));
        auto* starter = starterObject->AddComponent<Starter>();
        starter->target = anim;
        starter->at = c.at;
        starter->fromFixedUpdate = c.fromFixedUpdate;

        std::vector<double> frames;
        double endedAt = -1;
        // The limit is 4 s of game time. The latest expected end is 0.5 + 1.5 = 2 s, so a clip
        // that never ends stops the loop instead of hanging the test.
        for (int i = 0; i < 240 && endedAt < 0; ++i) {
            w.engine.Frame(kFrame60);
            frames.push_back(w.Now());
            // IsPlaying is also false before the Starter has acted, so the end is looked for only
            // once playedAt is set.
            if (starter->playedAt >= 0 && !anim->IsPlaying()) endedAt = w.Now();
        }
        ASSERT_GE(starter->playedAt, 0);
        // The same rule holds for every case: a start at 0.5 ends in the first frame that reaches
        // 2.0, whether the player had already updated in the starting frame or not.
        EXPECT_DOUBLE_EQ(endedAt, FirstFrameReaching(frames, starter->playedAt, 1.5));
    }
}

TEST(Animation, LoopingClipFiresItsEventsEveryLoop) {
    struct Case {
        const char* what;
        float length;
        std::vector<std::pair<float, std::string>> events;
        double dt;
        int frames;
        size_t begins, middles;
        bool stillPlaying;
    };
    // In the first case Middle fires at 0.25 and 0.75. In the second, 1 s holds ten loops of 0.1
    // s, with Middle at 0.05, 0.15 and so on to 0.95, although only four frames run; each frame
    // has to fire the events of all the loops it crosses.
    const Case cases[] = {
        // 0.5 s loops over 1 s: starts at 0, 0.5 and 1.0 (the third loop's start).
        {"frames shorter than a loop",
         0.5f,
         {{0, "Begin"}, {0.25f, "Middle"}},
         kFrame60,
         60,
         3,
         2,
         true},
        {"several loops in one frame", 0.1f, {{0.05f, "Middle"}}, 0.25, 4, 0, 10, true},
        // A loop of no length would never move on; it plays once.
        {"a loop of no length plays once", 0, {{0, "Begin"}}, kFrame60, 10, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimWorld w;
        GameObject& o = w.Make("Spinner");
        auto* log = o.AddComponent<EventLog>();
        auto* anim = o.AddComponent<Animation>();
        anim->clip.SetAsset(MakeClip("Spin", c.length, true, c.events));
        anim->Play();
        w.Frames(c.frames, c.dt);
        EXPECT_EQ(log->Count("Begin"), c.begins);
        EXPECT_EQ(log->Count("Middle"), c.middles);
        EXPECT_EQ(anim->IsPlaying(), c.stillPlaying);
    }
}

TEST(Animation, CurvesDriveFieldsOfTheObjectAndItsChildrenByPath) {
    AnimWorld w;
    GameObject& root = w.Make("Root");
    GameObject& child = w.Make("Child", &root);
    GameObject& sub = w.Make("Sub", &child);
    auto* own = root.AddComponent<Widget>();
    auto* deep = sub.AddComponent<Widget>();
    auto* anim = root.AddComponent<Animation>();
    auto clip = MakeClip("Show", 1, false);
    // The arguments are path, component, field and curve. The path runs from the player's object
    // down through child names, an empty path is that object itself, and a suffix such as ".a" or
    // ".z" picks one element of a field.
    clip->AddCurve("Child/Sub", "Widget", "fillAmount", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddCurve("", "Widget", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddCurve("", "Widget", "visible", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddCurve("", "Widget", "count", AnimationCurve::Linear(0, 0, 1, 8));
    clip->AddCurve("", "Widget", "offset.z", AnimationCurve::Linear(0, 0, 1, 4));
    clip->AddCurve("", "Transform", "localScale.x", AnimationCurve::Linear(0, 1, 1, 3));
    clip->AddCurve("Child", "Transform", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 2));
    clip->AddCurve("Child", "Transform", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 1, 90));
    // "GameObject" addresses the object itself and not a component on it, so this curve switches
    // Sub off partway through.
    clip->AddCurve("Child/Sub", "GameObject", "active", AnimationCurve::Linear(0, 1, 1, 0));
    anim->clip.SetAsset(clip);
    anim->playAutomatically = false;

    // The expected values follow from the linear curves. At one third, count is 8/3 = 2.67 and
    // rounds to 3; at two thirds it is 5.33 and rounds to 5. The bool fields read false at 1/3 and
    // true at 2/3, so active, which runs from 1 down to 0, turns off between the first and second
    // third.
    struct Expect {
        int frames;  // run before checking
        float fill, alpha;
        bool visible;
        int count;
        float offsetZ, scaleX, childY, childYaw;
        bool subActive;
    };
    // Checked at thirds of the clip, away from the rounding points of the
    // bool and int fields.
    const Expect steps[] = {
        {0, 0, 1, false, 0, 0, 1, 0, 0, true},  // Play writes time 0 at once
        {20, 1 / 3.f, 2 / 3.f, false, 3, 4 / 3.f, 5 / 3.f, 2 / 3.f, 30, true},
        {20, 2 / 3.f, 1 / 3.f, true, 5, 8 / 3.f, 7 / 3.f, 4 / 3.f, 60, false},
        {20, 1, 0, true, 8, 4, 3, 2, 90, false},
        {30, 1, 0, true, 8, 4, 3, 2, 90, false},  // held after the end
    };
    anim->Play();
    for (const Expect& e : steps) {
        w.Frames(e.frames);
        SCOPED_TRACE(w.Now());
        // Sub is inactive from the 40th frame on, yet its fillAmount must still rise from 2/3 to
        // 1: the player goes on writing to inactive children.
        EXPECT_NEAR(deep->fillAmount, e.fill, 1e-4f);
        EXPECT_NEAR(own->color.a, e.alpha, 1e-4f);
        EXPECT_EQ(own->color.r, 1);  // other channels untouched
        EXPECT_EQ(own->visible, e.visible);
        EXPECT_EQ(own->count, e.count);
        EXPECT_NEAR(own->offset.z, e.offsetZ, 1e-4f);
        EXPECT_NEAR(root.transform().LocalScale().x, e.scaleX, 1e-4f);
        EXPECT_EQ(root.transform().LocalScale().y, 1);
        EXPECT_NEAR(child.transform().LocalPosition().y, e.childY, 1e-4f);
        // The tolerance is wider here because the angle runs up to 90 degrees.
        EXPECT_NEAR(child.transform().LocalEulerAngles().y, e.childYaw, 1e-2f);
        EXPECT_EQ(sub.ActiveSelf(), e.subActive);
    }
    EXPECT_FALSE(anim->IsPlaying());
    // Once ended, the clip no longer writes: game code owns the field again.
    own->fillAmount = 42;
    // The clip left localScale.x at 3, so a player that still wrote its last value would pull x
    // back from 5 during the next frames.
    root.transform().SetLocalScale({5, 5, 5});
    w.Frames(5);
    EXPECT_EQ(own->fillAmount, 42);
    EXPECT_EQ(root.transform().LocalScale().x, 5);
}

TEST(Animation, BrokenBindingsAreSkippedWithAWarningAndTheRestStillPlays) {
    AnimWorld w;
    GameObject& o = w.Make("Panel");
    auto* widget = o.AddComponent<Widget>();
    auto* anim = o.AddComponent<Animation>();
    // The panel has no component that answers this event, which is due halfway through the clip.
    auto clip = MakeClip("Mixed", 1, false, {{0.5f, "Nobody"}});
    const AnimationCurve ramp = AnimationCurve::Linear(0, 0, 1, 1);
    clip->AddCurve("Missing/Child", "Widget", "fillAmount", ramp);
    clip->AddCurve("", "Image", "fillAmount", ramp);
    clip->AddCurve("", "Widget", "fill", ramp);
    clip->AddCurve("", "Widget", "label", ramp);          // a string cannot follow a curve
    clip->AddCurve("", "Widget", "color.q", ramp);        // no such channel
    clip->AddCurve("", "Transform", "localScale", ramp);  // which element?
    clip->AddCurve("", "Transform", "localRotation.q", ramp);
    clip->AddCurve("", "GameObject", "layer", ramp);
    clip->AddCurve("", "Widget", "fillAmount", ramp);
    anim->clip.SetAsset(clip);  // playAutomatically: plays on the next enable only
    anim->Play();
    // No frame has run yet, so the bindings are resolved inside Play. Each of the eight broken
    // curves gives one warning; the ninth, on Widget's fillAmount, gives none.
    EXPECT_EQ(w.Logs("warning").size(), 8u) << ::testing::PrintToString(w.Logs("warning"));
    w.Frames(60);
    EXPECT_NEAR(widget->fillAmount, 1, 1e-4f);
    EXPECT_EQ(o.transform().LocalScale(), Vec3(1, 1, 1));
    // An event nobody answers is an authoring error, not a stop.
    ASSERT_EQ(w.Logs("error").size(), 1u);
    EXPECT_NE(w.Logs("error")[0].find("Nobody"), std::string::npos);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST(Animation, AnEventThatChangesPlaybackEndsTheAdvanceItFiredIn) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, Animation&)> react;
        // A disabled or deactivated player still reports IsPlaying as true: its clip is halted,
        // not ended.
        bool playing;
        // Stop leaves the current clip in place, so after it CurrentClip still gives "Main".
        const char* clipAfter;
    };
    const Case cases[] = {
        {"plays another clip", [](GameObject&, Animation& a) { a.Play("Other"); }, true, "Other"},
        {"replays itself", [](GameObject&, Animation& a) { a.Play("Main"); }, true, "Main"},
        {"stops", [](GameObject&, Animation& a) { a.Stop(); }, false, "Main"},
        // The clip whose events are firing loses its last other owner.
        {"replaces every clip and plays a new one",
         [](GameObject&, Animation& a) {
             // The new clip has to be added before Play, which looks it up by name and refuses a
             // name it does not know.
             a.clips.clear();
             a.AddClip(MakeClip("Other", 1, false, {{0.9f, "Middle"}}));
             a.Play("Other");
         },
         true, "Other"},
        {"disables the player", [](GameObject&, Animation& a) { a.SetEnabled(false); }, true,
         "Main"},
        {"deactivates the object", [](GameObject& o, Animation&) { o.SetActive(false); }, true,
         "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimWorld w;
        GameObject& o = w.Make("Box");
        auto* log = o.AddComponent<EventLog>();
        auto* anim = o.AddComponent<Animation>();
        anim->playAutomatically = false;
        // Switch and End share a time; End is authored after Switch.
        anim->AddClip(MakeClip("Main", 1, false, {{0.5f, "Switch"}, {0.5f, "End"}, {1, "End"}}));
        anim->AddClip(MakeClip("Other", 1, false, {{0.9f, "Middle"}}));
        // The reaction runs inside the player's own advance, while it is still going through the
        // events of this frame. The references it captures stay valid because the world ends with
        // the same loop pass.
        log->onHit = [&](const std::string& name) {
            if (name == "Switch") c.react(o, *anim);
        };
        anim->Play("Main");
        w.Frames(30);  // reaches 0.5 exactly
        // End at 0.5 is due in the same frame but must not fire once Switch has changed playback.
        // Replaying "Main" starts it again at 0, so Switch is not reached a second time either.
        EXPECT_EQ(log->Names(), std::vector<std::string>{"Switch"});
        EXPECT_EQ(anim->IsPlaying(), c.playing);
        ASSERT_NE(anim->CurrentClip(), nullptr);
        EXPECT_EQ(anim->CurrentClip()->name, c.clipAfter);
    }
}

TEST(Animation, PlayRestartsRewindReplaysStartEventsStopEndsAndUnknownNamesAreRefused) {
    AnimWorld w;
    GameObject& o = w.Make("Gem");
    auto* log = o.AddComponent<EventLog>();
    auto* anim = o.AddComponent<Animation>();
    anim->AddClip(MakeClip("Pulse", 1, false, {{0, "Begin"}, {1, "End"}}));
    anim->Play("Pulse");
    w.Frames(30);
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    EXPECT_FALSE(anim->IsPlaying("Other"));
    EXPECT_NEAR(anim->Time(), 0.5, 1e-9);

    // A refused name returns false and logs one warning, and the clip that is running keeps its
    // time.
    EXPECT_FALSE(anim->Play("Other"));
    EXPECT_EQ(w.Logs("warning").size(), 1u);
    EXPECT_TRUE(anim->IsPlaying("Pulse"));  // undisturbed

    anim->Play("Pulse");  // already playing: from the start again
    EXPECT_EQ(anim->Time(), 0);
    // Together with the first 30 frames this is 1.25 s, so End would have fired by now if the
    // second Play had not gone back to the start.
    w.Frames(45);
    EXPECT_EQ(log->Count("Begin"), 2u);
    EXPECT_EQ(log->Count("End"), 0u);  // 0.75 s into the restarted clip

    // Rewind moves the playing clip back to its start without another Play, and Begin is due again
    // in the next frame.
    anim->Rewind();
    w.Frames(1);
    EXPECT_EQ(log->Count("Begin"), 3u);

    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    // Two seconds is twice the clip's length, enough for End to show up if the stopped clip still
    // advanced.
    w.Frames(120);
    EXPECT_EQ(log->Count("End"), 0u);
}

TEST(Animation, PlaysAutomaticallyOnEachEnableAndTimeStandsStillWhileDisabled) {
    AnimWorld w;
    GameObject& o = w.Make("Toast");
    // The object is inactive while the player is set up, so the first enable already finds the
    // default clip in place.
    o.SetActive(false);
    auto* log = o.AddComponent<EventLog>();
    auto* anim = o.AddComponent<Animation>();
    anim->clip.SetAsset(MakeClip("UI_Toast", 1, false, {{0, "Begin"}, {1, "End"}}));
    EXPECT_FALSE(anim->IsPlaying());

    o.SetActive(true);
    EXPECT_TRUE(anim->IsPlaying());
    w.Frames(30);
    anim->SetEnabled(false);
    w.Frames(60);  // a second that does not count
    EXPECT_EQ(log->Count("End"), 0u);
    EXPECT_NEAR(anim->Time(), 0.5, 1e-9);
    // With this left on, the enable below would start the clip from 0 instead of carrying on.
    anim->playAutomatically = false;
    anim->SetEnabled(true);  // carries on from 0.5
    // 30 + 29 frames make 59/60 s, just short of the event at 1 s; one more frame reaches it.
    w.Frames(29);
    EXPECT_EQ(log->Count("End"), 0u);
    w.Frames(1);
    EXPECT_EQ(log->Count("End"), 1u);

    anim->playAutomatically = true;
    o.SetActive(false);
    o.SetActive(true);  // plays the default clip from its start again
    w.Frames(1);
    EXPECT_EQ(log->Count("Begin"), 2u);
    EXPECT_TRUE(anim->IsPlaying());

    // One entry comes from the first activation and one from the last. Carrying on from 0.5 is not
    // a new play and adds none.
    const auto plays = w.engine.GetTrace().Events("anim_play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0]["object"], "Toast");
    EXPECT_EQ(plays[0]["clip"], "UI_Toast");
}

TEST(Animation, AuthoredClipFileDrivesBoolAndFloatFieldsAndCallsItsEvent) {
    AnimWorld w;
    auto clip = w.Asset<AnimationClip>("anim/Glow.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Stick_Glow");
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].functionName, Name("End"));

    GameObject& stick = w.Make("Stick");
    // The only Widget sits on this child, so the values checked below can only arrive through a
    // path that leads from the stick to it.
    GameObject& overlay = w.Make("Glow", &stick);
    auto* glow = overlay.AddComponent<Widget>();
    auto* log = stick.AddComponent<EventLog>();
    auto* anim = stick.AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->clip.SetAsset(clip);
    // The clip was set only as the default and never passed to AddClip; Play finds it by its own
    // name, which differs from the name of its file.
    anim->Play("Stick_Glow");
    w.Frames(6);  // 0.1 s: glowing, on the way up
    EXPECT_TRUE(glow->visible);
    // The expected value comes from the first span alone: 0.1 s is 0.4 of the way through it,
    // which gives 0.144 + 0.352 = 0.496.
    EXPECT_NEAR(glow->fillAmount, AnimationCurve({{0, 0, 0, 4}, {0.25f, 1, 0, 0}}).Evaluate(0.1f),
                1e-4f);
    EXPECT_GT(glow->fillAmount, 0.4f);
    w.Frames(24);  // the end: back down and switched off
    EXPECT_FALSE(glow->visible);
    EXPECT_NEAR(glow->fillAmount, 0, 1e-4f);
    EXPECT_EQ(log->Names(), std::vector<std::string>{"End"});
    EXPECT_FALSE(anim->IsPlaying());
}

}  // namespace
}  // namespace eng::test
