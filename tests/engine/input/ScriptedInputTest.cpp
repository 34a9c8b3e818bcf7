/*
 * Runs small JSON scripts through a scripted source in an engine without a window and checks in
 * which frame each event takes effect. ScriptRun joins the parsed script, the input system and a
 * probe object whose Update stores what game code sees; the tests step frames, then look up
 * samples or ask for the frames where a condition held. Most tests step at a fixed 1/60 s, so an
 * event at t lands in frame t * 60. The test of recorded frames instead calls BeginFrame before
 * each frame, to get its length and apply the pauses that fall between frames.
 */
#include "engine/input/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"

namespace eng {
namespace {

// What one Update saw. Frames count from 1 and the list from 0, so in a run without pauses frame n
// is samples[n - 1].
struct Sample {
    uint64_t frame;
    bool down, held, up;
    Vec2 position;
    bool spaceDown, spaceHeld;
};

// Records what game code sees through the facades in each Update.
class Probe final : public Behaviour {
    LB_COMPONENT(Probe)
  public:
    // Not owned. It must be set before the first Update, which writes through it unchecked;
    // ScriptRun sets it as soon as the component is added.
    std::vector<Sample>* samples = nullptr;
    void Update() override {
        samples->push_back({Time::FrameCount(), Input::GetMouseButtonDown(0),
                            Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                            Input::MousePosition(), Input::GetKeyDown(Key::Space),
                            Input::GetKey(Key::Space)});
    }
};

InputScript Parse(const std::string& text) {
    InputScript script;
    std::string error;
    // Marks the test as failed but still returns, so the run goes on with whatever the script
    // holds.
    if (!InputScript::ParseText(text, script, error)) ADD_FAILURE() << error;
    return script;
}

// One headless run at 60 frames per second.
struct ScriptRun {
    Engine engine{EngineConfig{.logToStderr = false}};
    ScriptedInputSource source;
    // Members are built in the order they are declared. This one takes the engine and the source,
    // so both have to stay above it.
    InputSystem input{engine, &source};
    std::vector<Sample> samples;

    explicit ScriptRun(const std::string& script) : source(Parse(script)) {
        // Turned on before any frame runs, so that log lines written by script events can be read
        // back from the trace.
        engine.GetTrace().Capture(true);
        // The probe keeps the address of this object's own list, so a ScriptRun has to stay where
        // it was built.
        engine.CreateGameObject("probe")->AddComponent<Probe>()->samples = &samples;
    }
    void Frames(int n) {
        // Passes the length straight to the engine, without the source's BeginFrame; events are
        // then placed by their time alone.
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Frame numbers in which `pick` held.
    template <class F>
    std::vector<uint64_t> FramesWhere(F pick) const {
        std::vector<uint64_t> out;
        for (const Sample& s : samples) {
            // Gives the engine's frame number, not the index: subtract 1 to find the sample again.
            if (pick(s)) out.push_back(s.frame);
        }
        return out;
    }
};

TEST(ScriptedInput, EventRunsInTheFirstFrameThatReachesItsTime) {
    ScriptRun run(R"({"events": [
        {"t": 0, "type": "pointer_down", "x": 100, "y": 200},
        {"t": 0.5, "type": "pointer_move", "x": 300, "y": 200},
        {"t": 1.0, "type": "pointer_up", "x": 400, "y": 250}]})");
    // Ten frames past the last event, so an edge reported twice would show in the lists below.
    run.Frames(70);
    // Frame n ends at n / 60 s: t = 0 is frame 1, 0.5 is frame 30, 1.0 frame 60.
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.down; }), (std::vector<uint64_t>{1}));
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.up; }), (std::vector<uint64_t>{60}));
    EXPECT_EQ(run.samples[28].position, Vec2(100, 200));  // frame 29
    EXPECT_EQ(run.samples[29].position, Vec2(300, 200));  // frame 30
    EXPECT_TRUE(run.samples[58].held);
    // The release frame itself already reads as not held; frame 59 was the last held one.
    EXPECT_FALSE(run.samples[59].held);
    EXPECT_EQ(run.samples[59].position, Vec2(400, 250));
    EXPECT_TRUE(run.source.Finished());
}

TEST(ScriptedInput, PressAndReleaseInOneFrameReportBoth) {
    ScriptRun run(R"({"events": [
        {"t": 0.1, "type": "pointer_down", "x": 5, "y": 5},
        {"t": 0.1, "type": "pointer_up", "x": 6, "y": 5}]})");
    run.Frames(10);
    const auto both = run.FramesWhere([](const Sample& s) { return s.down && s.up && !s.held; });
    // 0.1 s * 60 = frame 6. Both edges show there although the button is up again by the time
    // Update looks.
    EXPECT_EQ(both, (std::vector<uint64_t>{6}));
    // Read four frames after the click: the press and release positions outlast their edges, and
    // each keeps its own spot although the pointer ended at (6, 5).
    EXPECT_EQ(run.input.PointerDownPosition(), Vec2(5, 5));
    EXPECT_EQ(run.input.PointerUpPosition(), Vec2(6, 5));
}

// The runner steers by pointer travel divided by the screen width, so one
// screen width of drag must be exactly one width of travel on any screen.
TEST(ScriptedInput, DragCoversExactlyDxScreenWidthsOnAnyScreen) {
    // Tall, wide and odd sizes. Half of 1081 is 540.5, which a float holds exactly, so the checks
    // below can ask for equality.
    const int screens[][2] = {{1080, 1920}, {1080, 2400}, {720, 1280}, {1081, 500}, {333, 4000}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        ScriptRun run(R"({"screen": [)" + std::to_string(size[0]) + ", " + std::to_string(size[1]) +
                      R"(], "events": [{"t": 0.2, "type": "drag", "dx": 1.0, "duration": 0.25}]})");
        run.Frames(40);
        EXPECT_EQ(Screen::Width(), size[0]);
        EXPECT_EQ(Screen::Height(), size[1]);

        const auto downs = run.FramesWhere([](const Sample& s) { return s.down; });
        const auto ups = run.FramesWhere([](const Sample& s) { return s.up; });
        // Fatal checks, since the lines below index with downs[0] and ups[0].
        ASSERT_EQ(downs.size(), 1u);
        ASSERT_EQ(ups.size(), 1u);
        const Sample& press = run.samples[downs[0] - 1];
        const Sample& release = run.samples[ups[0] - 1];
        EXPECT_EQ(downs[0], 12u);  // 0.2 s
        // t + duration = 0.45 s is frame 27, the last move; the release follows.
        EXPECT_EQ(ups[0], 28u);
        // Nothing has placed the pointer before, so the drag starts in the middle of the screen.
        EXPECT_EQ(press.position, Vec2(size[0] * 0.5f, size[1] * 0.5f));
        // Compared without tolerance: at width 1080 the pointer goes from 540 to 1620, past the
        // right edge, and is not clipped to the screen.
        EXPECT_EQ(release.position.x - press.position.x, static_cast<float>(size[0]));
        EXPECT_EQ(run.samples[26].position, release.position);  // frame 27 already at the end
        EXPECT_EQ(release.position.y, press.position.y);
        // Held and moving in between, never backwards.
        for (uint64_t f = downs[0] + 1; f < ups[0]; ++f) {
            // Covers frames 13 to 27, each compared with the one before. Frame 12 is the press and
            // frame 28 the release, which adds no travel of its own.
            const Sample& s = run.samples[f - 1];
            EXPECT_TRUE(s.held && !s.down && !s.up) << "frame " << f;
            EXPECT_GT(s.position.x, run.samples[f - 2].position.x) << "frame " << f;
        }
    }
}

// A drag far past the screen (here 3e38 screen widths, whose length in
// pixels is past float range) leaves the pointer finite, a few screens off
// the edge, so nothing downstream sees an infinity.
TEST(ScriptedInput, AWildDragKeepsThePointerFiniteNearTheScreen) {
    ScriptRun run(R"({"screen": [540, 960], "events": [
        {"t": 0, "type": "drag", "dx": 3e38, "duration": 0.1},
        {"t": 0.5, "type": "drag", "dx": -3e38, "duration": 0.1}]})");
    // One second, enough for both drags; the second begins where the first one left the pointer.
    run.Frames(60);
    float right = 0, left = 0;
    for (const Sample& s : run.samples) {
        // Fatal, so the first bad frame is the one named, and no infinity or NaN reaches the max
        // and min.
        ASSERT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y)) << s.frame;
        right = std::max(right, s.position.x);
        left = std::min(left, s.position.x);
    }
    // Measured from x = 0, the left edge: one screen width to reach the right edge, then
    // kSaneScreens more beyond it. To the left there is no such extra width.
    EXPECT_EQ(right, (InputSystem::kSaneScreens + 1) * 540);
    EXPECT_EQ(left, -InputSystem::kSaneScreens * 540);
}

TEST(ScriptedInput, ZeroLengthDragStillPressesMovesAndReleases) {
    ScriptRun run(R"({"events": [
        {"t": 0, "type": "pointer_move", "x": 100, "y": 100},
        {"t": 0.05, "type": "drag", "dx": -0.5}]})");
    run.Frames(8);
    const auto downs = run.FramesWhere([](const Sample& s) { return s.down; });
    const auto ups = run.FramesWhere([](const Sample& s) { return s.up; });
    // 0.05 s * 60 = frame 3 for the press. With no duration the whole move still gets frame 4 to
    // itself and the release frame 5, so game code sees a held frame between the two edges.
    ASSERT_EQ(downs, (std::vector<uint64_t>{3}));
    ASSERT_EQ(ups, (std::vector<uint64_t>{5}));
    EXPECT_EQ(run.samples[2].position, Vec2(100, 100));  // starts where the pointer was
    // The script names no screen, so the default width of 1080 counts: -0.5 of it is 540 pixels to
    // the left, ending at x = -440.
    EXPECT_EQ(run.samples[3].position, Vec2(100 - 540, 100));
    EXPECT_EQ(run.samples[4].position, Vec2(100 - 540, 100));
}

TEST(ScriptedInput, KeyDownIsATapOfOneFrame) {
    ScriptRun run(R"({"events": [{"t": 0.1, "type": "key_down", "key": "Space"}]})");
    run.Frames(9);
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.spaceDown; }),
              (std::vector<uint64_t>{6}));
    // Without "hold" the key is let go by itself: frame 7 no longer sees it held.
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.spaceHeld; }),
              (std::vector<uint64_t>{6}));
}

TEST(ScriptedInput, AHeldKeyStaysDownUntilItsKeyUp) {
    ScriptRun run(R"({"events": [
        {"t": 0.1, "type": "key_down", "key": "Space", "hold": true},
        {"t": 0.15, "type": "key_up", "key": "Space"}]})");
    run.Frames(12);
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.spaceDown; }),
              (std::vector<uint64_t>{6}));
    // The key_up at 0.15 s lands in frame 9, which already reads as not held, so frame 8 is the
    // last.
    EXPECT_EQ(run.FramesWhere([](const Sample& s) { return s.spaceHeld; }),
              (std::vector<uint64_t>{6, 7, 8}));
}

// A recorded window run: its frames' lengths, a pause that lands between two
// frames, and events named by their frame, which a clock frozen by a pause
// from the start could not tell apart.
TEST(ScriptedInput, RecordedFramesPlayTheirLengthsPausesAndEvents) {
    ScriptRun run(R"({"steps": [0.5, 0.25, 0.125], "events": [
        {"t": 0, "type": "pause", "before_frame": 0},
        {"t": 0, "type": "pointer_down", "x": 1, "y": 1, "frame": 1},
        {"t": 0, "type": "resume", "before_frame": 2},
        {"t": 0, "type": "pointer_up", "x": 2, "y": 2, "frame": 2}]})");
    std::vector<double> lengths;
    std::vector<bool> pausedAtStart;
    std::vector<bool> held;
    for (int i = 0; i < 5; ++i) {
        // Has to come before Frame: it applies the events marked "before_frame", counted from 0,
        // and the pause state is read between the two calls to show that.
        lengths.push_back(run.source.BeginFrame(run.engine, 1.0 / 60));
        pausedAtStart.push_back(run.engine.Paused());
        run.engine.Frame(lengths.back());
        held.push_back(run.input.PointerHeld());
    }
    // After the three recorded steps, the length passed in comes back unchanged.
    EXPECT_EQ(lengths, (std::vector<double>{0.5, 0.25, 0.125, 1.0 / 60, 1.0 / 60}));
    // Frames 0 and 1 are frozen; 2, 3 and 4 run. The game clock therefore counts 0.125 s and two
    // frames of 1/60 s, and none of the 0.75 s spent paused.
    EXPECT_EQ(pausedAtStart, (std::vector<bool>{true, true, false, false, false}));
    // The press arrives in frame 1 although the engine is paused. All four events have t = 0, so
    // it is their frame numbers that keep them apart.
    EXPECT_EQ(held, (std::vector<bool>{false, true, false, false, false}));
    // Two running frames: 0.125 s, then one of the fixed length.
    EXPECT_DOUBLE_EQ(run.engine.Clock().time, 0.125 + 2.0 / 60);
    EXPECT_TRUE(run.source.Finished());
}

TEST(ScriptedInput, ResumeComesDueWhilePausedAndQuitStops) {
    ScriptRun run(R"({"events": [
        {"t": 0.1, "type": "pause"},
        {"t": 0.3, "type": "resume"},
        {"t": 0.5, "type": "quit"}]})");
    run.Frames(6);
    EXPECT_TRUE(run.engine.Paused());
    const double frozen = run.engine.Clock().time;
    // 17 frames in all, about 0.283 s, just short of the resume. Script time runs on while the
    // game clock stands still; otherwise the resume could never come due.
    run.Frames(11);
    EXPECT_TRUE(run.engine.Paused());
    EXPECT_EQ(run.engine.Clock().time, frozen);
    run.Frames(1);  // 12 frames of script time: 0.3 s
    EXPECT_FALSE(run.engine.Paused());
    EXPECT_FALSE(run.engine.QuitRequested());
    // 30 frames in all, which is 0.5 s, the time of the quit.
    run.Frames(12);
    EXPECT_TRUE(run.engine.QuitRequested());
}

TEST(ScriptedInput, ClicksGoToTheHandlerAndFailuresAreCounted) {
    ScriptRun run(R"({"events": [
        {"t": 0, "type": "click", "path": "Canvas/Play"},
        {"t": 0, "type": "click", "path": "Canvas/Missing"}]})");
    std::vector<std::string> clicked;
    // Set before the first frame, because events at t = 0 already run in it. Returning false marks
    // the click as failed, and the text put in error ends up in the log line.
    run.input.SetClickHandler([&](std::string_view path, std::string& error) {
        if (path == "Canvas/Missing") {
            error = "no object";
            return false;
        }
        clicked.emplace_back(path);
        return true;
    });
    run.Frames(1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Canvas/Play"}));
    EXPECT_EQ(run.source.Failures(), 1);
    const auto logs = run.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    // Events are numbered from 0, so the second one in the script is event 1.
    EXPECT_EQ(logs[0]["text"], "input script: event 1 (click \"Canvas/Missing\"): no object");
}

TEST(ScriptedInput, ClickWithoutUiIsAFailure) {
    // No click handler is set here. The click must then count as failed instead of being dropped
    // silently.
    ScriptRun run(R"({"events": [{"t": 0, "type": "click", "path": "Canvas/Play"}]})");
    run.Frames(1);
    EXPECT_EQ(run.source.Failures(), 1);
}

}  // namespace
}  // namespace eng
