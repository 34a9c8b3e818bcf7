/*
 * Compares runs of a real engine to show that putting a recorder around an input source changes
 * nothing, and that the recording plays back as the same run. A feeder or a script supplies the
 * input, Play steps the engine and returns one State per frame, and the tests compare those lists
 * for equality. Recordings pass through their text form before replay, so what the text loses
 * shows up as a difference. A source keeps its place in its list or script, so each run needs a
 * fresh one.
 */
#include "engine/input/RecordingInputSource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/support/TestEngine.h"

namespace eng {
namespace {

using Feed = std::function<void(InputSystem&)>;

// Feeds, at each pump, that pump's list of calls: what a device or a bot
// might do in one frame.
class Feeder final : public InputSource {
  public:
    explicit Feeder(std::vector<std::vector<Feed>> pumps) : pumps_(std::move(pumps)) {}
    void Pump(InputSystem& system, double) override {
        // A run may last longer than the list: later pumps feed nothing, which gives the frames
        // after the last call a chance to show leftover state.
        if (next_ < pumps_.size()) {
            for (const Feed& f : pumps_[next_]) f(system);
        }
        ++next_;
    }

  private:
    std::vector<std::vector<Feed>> pumps_;
    size_t next_ = 0;
};

// What a frame left the input holding, and where the engine's clocks stood
// (a paused frame moves neither the frame count nor the game time).
struct State {
    uint64_t frame;
    double time, inputClock;
    bool quit, paused;
    Vec2 position, downAt, upAt;
    bool present, held, wentDown, wentUp;
    // One small bit set per key, indexed by the key's enum value: 1 for held, 2 for went down, 4
    // for went up.
    std::array<int, kKeyCount> keys;
    int width, height;
    // The comparison is exact, doubles and floats included. A replay whose frame lengths or
    // positions were rounded on the way through text would not match.
    bool operator==(const State&) const = default;
};

// gtest prints a State through this when a comparison fails. The keys, downAt and upAt are not in
// the text, so two states can print alike and still be unequal.
std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "frame " << s.frame << " t " << s.time << " clock " << s.inputClock
               << (s.quit ? " quit" : "") << (s.paused ? " paused" : "") << " at (" << s.position.x
               << ", " << s.position.y << ")" << (s.present ? "" : " absent")
               << (s.held ? " held" : "") << (s.wentDown ? " down" : "") << (s.wentUp ? " up" : "")
               << " screen " << s.width << "x" << s.height;
}

// What the loop running the frames does around them, as the desktop's does:
// each frame's length (60 fps past the list) and the window's pauses and
// resumes before given frames.
struct Loop {
    std::vector<double> lengths;
    std::vector<std::pair<int, bool>> windowPauses;  // before frame, paused
};

// The plain run plays the loop itself; a recorder is told of it as the
// desktop tells its own; a replay takes it from its script instead.
std::vector<State> Play(InputSource& source, int frames, const Loop& loop = {},
                        RecordingInputSource* recorder = nullptr,
                        ScriptedInputSource* replay = nullptr) {
    // Each call builds its own engine and input system, so two runs can share state only through
    // the sources passed in. The input system takes the engine and must be declared after it.
    Engine engine(test::QuietConfig());
    InputSystem input(engine, &source);
    std::vector<State> states;
    for (int i = 0; i < frames; ++i) {
        double length = i < static_cast<int>(loop.lengths.size()) ? loop.lengths[i] : 1.0 / 60;
        if (replay) {
            // Takes the place of the whole else branch: the script applies its own pauses to the
            // engine here and returns the frame's length, or the 1/60 passed in once it has none
            // left.
            length = replay->BeginFrame(engine, 1.0 / 60);
        } else {
            for (const auto& [frame, paused] : loop.windowPauses) {
                if (frame != i) continue;
                engine.SetPaused(paused);
                // This pause goes straight to the engine between frames, outside the source's
                // Pump, so the recorder has to be told of it separately. It is told before
                // BeginFrame, while frame i has not yet begun.
                if (recorder) recorder->WindowPaused(paused);
            }
        }
        // Must come before engine.Frame, which pumps the source: the recorder then knows the
        // frame's length before that frame's input arrives.
        if (recorder) recorder->BeginFrame(length);
        engine.Frame(length);
        // Read after the frame has run, so the went-down and went-up values are the edges of this
        // very frame.
        State s{engine.Clock().frameCount,
                engine.Clock().time,
                input.InputClock(),
                engine.QuitRequested(),
                engine.Paused(),
                input.PointerPosition(),
                input.PointerDownPosition(),
                input.PointerUpPosition(),
                input.PointerPresent(),
                input.PointerHeld(),
                input.PointerWentDown(),
                input.PointerWentUp(),
                {},
                input.ScreenWidth(),
                input.ScreenHeight()};
        for (size_t k = 0; k < kKeyCount; ++k) {
            const Key key = static_cast<Key>(k);
            // The shifts bind tighter than the ors. A key pressed in this frame and still held
            // gives 1 | 2 = 3; one released in this frame and no longer held gives 4.
            s.keys[k] =
                input.KeyHeld(key) | input.KeyWentDown(key) << 1 | input.KeyWentUp(key) << 2;
        }
        states.push_back(s);
    }
    return states;
}

// The recording as a saved file would give it back.
InputScript ThroughText(const InputScript& recorded) {
    InputScript script;
    std::string error;
    // An EXPECT, because gtest's fatal ASSERT cannot be used in a function that returns a value.
    // After a failed parse the caller goes on with whatever the script holds.
    EXPECT_TRUE(InputScript::ParseText(recorded.ToText(), script, error)) << error;
    return script;
}

// This and the helpers below capture their arguments by copy, so the returned call can be stored
// in a table and run long after the helper has returned.
Feed Down(float x, float y) {
    return [=](InputSystem& s) { s.FeedPointerDown({x, y}); };
}
Feed Move(float x, float y) {
    return [=](InputSystem& s) { s.FeedPointerMove({x, y}); };
}
Feed Up(float x, float y) {
    return [=](InputSystem& s) { s.FeedPointerUp({x, y}); };
}
Feed KeyDown(Key k) {
    return [=](InputSystem& s) { s.FeedKeyDown(k); };
}
Feed KeyUp(Key k) {
    return [=](InputSystem& s) { s.FeedKeyUp(k); };
}
Feed Leave() {
    return [](InputSystem& s) { s.FeedPointerLeave(); };
}
Feed Screen(int width, int height) {
    return [=](InputSystem& s) { s.FeedScreenSize(width, height); };
}
// Pauses from inside the pump, as a source would, unlike Loop::windowPauses, which act before the
// frame begins.
Feed Paused(bool paused) {
    return [=](InputSystem& s) { s.engine().SetPaused(paused); };
}

struct Case {
    const char* name;
    std::vector<std::vector<Feed>> pumps;
    Loop loop = {};
};

// Whatever a frame feeds, the wrapped run is the plain run, and the replay
// of its recording is the same run again, frame by frame.
TEST(RecordingInput, ReplayLeavesEveryFrameAsRecorded) {
    // In each row the outer list has one entry per frame and the inner one that frame's calls in
    // order; {} is a frame without input. Window pauses count frames from 0, so {2, true}, {5,
    // false} runs frames 2, 3 and 4 paused.
    const Case cases[] = {
        {"a held drag", {{Down(100, 200)}, {Move(110, 200)}, {Move(130, 190)}, {}, {Up(140, 180)}}},
        {"press and release in one frame", {{}, {Down(10, 10), Up(20, 20)}, {}}},
        {"release and press again in one frame",
         {{Down(5, 5)}, {}, {Up(6, 6), Down(7, 7)}, {Up(8, 8)}}},
        {"press, release, press in one frame",
         {{}, {Down(1, 1), Up(2, 2), Down(3, 3)}, {Move(4, 4)}, {Up(5, 5)}}},
        {"release, press, release in one held frame",
         {{Down(1, 1)}, {}, {Up(2, 2), Down(3, 3), Up(4, 4)}, {}}},
        {"an edge then moves in one frame", {{Down(1, 1), Move(9, 9), Move(10, 12)}, {Up(10, 12)}}},
        {"moves that end where they began", {{Move(50, 50)}, {Move(60, 60), Move(50, 50)}, {}}},
        {"a first press at the origin", {{Down(0, 0)}, {Up(0, 0)}}},
        {"a hover with no press", {{}, {Move(300, 400)}, {Move(301, 400)}}},
        {"key taps, two keys in one frame",
         {{KeyDown(Key::Space)},
          {KeyUp(Key::Space)},
          {KeyDown(Key::A), KeyDown(Key::Alpha1)},
          {KeyUp(Key::A), KeyUp(Key::Alpha1)},
          {}}},
        {"a key held for frames, and down and up in one frame",
         {{KeyDown(Key::Space)}, {}, {}, {KeyUp(Key::Space), KeyDown(Key::A), KeyUp(Key::A)}, {}}},
        {"a held key released and pressed again in one frame",
         {{KeyDown(Key::B)}, {KeyUp(Key::B), KeyDown(Key::B)}, {}, {KeyUp(Key::B)}}},
        {"the pointer leaves, held and not",
         {{Move(5, 5)}, {Leave()}, {Down(6, 6), Leave()}, {}, {Up(7, 7), Leave()}, {}}},
        {"the pointer leaves and comes back where it was in one frame",
         {{Move(5, 5)}, {Leave(), Move(5, 5)}, {Leave()}, {Move(5, 5)}}},
        {"a screen of its own", {{Screen(720, 1280), Down(700, 1270)}}},
        {"the screen resized mid-run, a pointer past the old one",
         {{Move(10, 10)}, {Screen(2000, 3000), Move(1900, 2900)}, {Screen(300, 400)}, {}}},
        {"pause and resume from the source",
         {{Down(1, 1)}, {Paused(true)}, {}, {Move(2, 2)}, {Paused(false), Up(3, 3)}, {}, {}}},
        {"the window's pause and resume, input while paused",
         {{Down(1, 1)}, {}, {}, {Move(2, 2)}, {}, {}, {Up(3, 3)}, {}, {}},
         {{}, {{2, true}, {5, false}}}},
        {"a pause at the very start, frames of uneven lengths",
         {{}, {Down(1, 1)}, {Move(3, 3)}, {}, {Up(4, 4)}, {}},
         {{0.0071, 0.05, 1.0 / 3, 0.0169, 0.2, 0.013, 0.0101}, {{0, true}, {3, false}, {4, true}}}},
        {"quit from the source", {{}, {[](InputSystem& s) { s.engine().Quit(); }}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two frames more than there are pumps, so edges of the last pump have to clear again. The
        // row of uneven lengths has 6 pumps and so 8 frames; its 7 lengths leave the last frame at
        // 1/60.
        const int frames = static_cast<int>(c.pumps.size()) + 2;
        Feeder plain(c.pumps);
        const std::vector<State> expected = Play(plain, frames, c.loop);

        Feeder wrapped(c.pumps);
        RecordingInputSource recorder(wrapped);
        // The recorder is passed twice: as the source that gets pumped, and as the one told of
        // lengths and window pauses.
        EXPECT_EQ(Play(recorder, frames, c.loop, &recorder), expected);

        ScriptedInputSource replay(ThroughText(recorder.Script()));
        // The loop is left empty on purpose: lengths and window pauses can now come only from the
        // recorded script.
        EXPECT_EQ(Play(replay, frames, {}, nullptr, &replay), expected)
            << recorder.Script().ToText();
        EXPECT_TRUE(replay.Finished());
    }
}

// A scripted run with drags, taps and a pause, recorded and replayed: the
// drags come back as the presses, moves and releases they fed.
TEST(RecordingInput, RecordedScriptedRunReplaysTheSameRun) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::ParseText(R"({"screen": [540, 960], "events": [
        {"t": 0.1, "type": "drag", "dx": 0.3, "duration": 0.25},
        {"t": 0.2, "type": "key_down", "key": "Space"},
        {"t": 0.5, "type": "drag", "dx": -0.5},
        {"t": 0.6, "type": "pause"},
        {"t": 0.7, "type": "pointer_move", "x": 12.25, "y": 900},
        {"t": 0.8, "type": "resume"},
        {"t": 0.9, "type": "pointer_down", "x": 12.25, "y": 900},
        {"t": 0.9, "type": "pointer_up", "x": 13, "y": 901}]})",
                                       script, error))
        << error;
    // 1.5 s at 1/60 s a frame, well past the last event at 0.9 s.
    const int frames = 90;
    ScriptedInputSource original(script);
    const std::vector<State> expected = Play(original, frames);

    ScriptedInputSource source(script);
    RecordingInputSource recorder(source);
    // No recorder argument here, so it hears of no frame lengths. The replay below likewise runs
    // without BeginFrame, and all three runs use the plain 1/60.
    EXPECT_EQ(Play(recorder, frames), expected);
    const InputScript& recorded = recorder.Script();
    // The size was set by the script's own "screen" entry, so the recorder must have picked it up
    // from what the source fed.
    EXPECT_EQ(recorded.width, 540);
    EXPECT_EQ(recorded.height, 960);
    for (const InputScriptEvent& e : recorded.events) EXPECT_NE(e.type, InputEventType::Drag);

    ScriptedInputSource replay(ThroughText(recorded));
    EXPECT_EQ(Play(replay, frames), expected) << recorded.ToText();
}

}  // namespace
}  // namespace eng
