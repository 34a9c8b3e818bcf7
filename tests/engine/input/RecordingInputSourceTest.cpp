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
    bool quit;
    Vec2 position, downAt, upAt;
    bool present, held, wentDown, wentUp;
    std::array<int, kKeyCount> keys;
    int width, height;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "frame " << s.frame << " t " << s.time << " clock " << s.inputClock
               << (s.quit ? " quit" : "") << " at (" << s.position.x << ", " << s.position.y << ")"
               << (s.present ? "" : " absent") << (s.held ? " held" : "")
               << (s.wentDown ? " down" : "") << (s.wentUp ? " up" : "") << " screen " << s.width
               << "x" << s.height;
}

// Fixed 60 fps frames; `between(engine, i)` runs before frame i, where the
// desktop handles its window's events.
std::vector<State> Play(InputSource& source, int frames,
                        const std::function<void(Engine&, int)>& between = {}) {
    Engine engine(test::QuietConfig());
    InputSystem input(engine, &source);
    std::vector<State> states;
    for (int i = 0; i < frames; ++i) {
        if (between) between(engine, i);
        engine.Frame(1.0 / 60);
        State s{engine.Clock().frameCount, engine.Clock().time,     input.InputClock(),
                engine.QuitRequested(),    input.PointerPosition(), input.PointerDownPosition(),
                input.PointerUpPosition(), input.PointerPresent(),  input.PointerHeld(),
                input.PointerWentDown(),   input.PointerWentUp(),   {},
                input.ScreenWidth(),       input.ScreenHeight()};
        for (size_t k = 0; k < kKeyCount; ++k) {
            const Key key = static_cast<Key>(k);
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
    EXPECT_TRUE(InputScript::ParseText(recorded.ToText(), script, error)) << error;
    return script;
}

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
Feed Paused(bool paused) {
    return [=](InputSystem& s) { s.engine().SetPaused(paused); };
}

struct Case {
    const char* name;
    std::vector<std::vector<Feed>> pumps;
    std::function<void(Engine&, int)> between = {};
};

// Whatever a frame feeds, the wrapped run is the plain run, and the replay
// of its recording is the same run again, frame by frame.
TEST(RecordingInput, ReplayLeavesEveryFrameAsRecorded) {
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
        {"a screen of its own",
         {{[](InputSystem& s) { s.FeedScreenSize(720, 1280); }, Down(700, 1270)}}},
        {"pause and resume from the source",
         {{Down(1, 1)}, {Paused(true)}, {}, {Move(2, 2)}, {Paused(false), Up(3, 3)}, {}, {}}},
        {"pause and resume between frames, input while paused",
         {{Down(1, 1)}, {}, {}, {Move(2, 2)}, {}, {}, {Up(3, 3)}, {}, {}},
         [](Engine& e, int i) {
             if (i == 2) e.SetPaused(true);
             if (i == 5) e.SetPaused(false);
         }},
        {"quit from the source", {{}, {[](InputSystem& s) { s.engine().Quit(); }}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = static_cast<int>(c.pumps.size()) + 2;
        Feeder plain(c.pumps);
        const std::vector<State> expected = Play(plain, frames, c.between);

        Feeder wrapped(c.pumps);
        RecordingInputSource recorder(wrapped);
        EXPECT_EQ(Play(recorder, frames, c.between), expected);

        ScriptedInputSource replay(ThroughText(recorder.Script()));
        EXPECT_EQ(Play(replay, frames), expected) << recorder.Script().ToText();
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
    const int frames = 90;
    ScriptedInputSource original(script);
    const std::vector<State> expected = Play(original, frames);

    ScriptedInputSource source(script);
    RecordingInputSource recorder(source);
    EXPECT_EQ(Play(recorder, frames), expected);
    const InputScript& recorded = recorder.Script();
    EXPECT_EQ(recorded.width, 540);
    EXPECT_EQ(recorded.height, 960);
    for (const InputScriptEvent& e : recorded.events) EXPECT_NE(e.type, InputEventType::Drag);

    ScriptedInputSource replay(ThroughText(recorded));
    EXPECT_EQ(Play(replay, frames), expected) << recorded.ToText();
}

}  // namespace
}  // namespace eng
