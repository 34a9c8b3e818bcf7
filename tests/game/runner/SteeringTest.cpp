// The drag steering read from a desktop's window events through the real
// input system, where a frame often holds a press and the first moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/DeviceInputSource.h"
#include "engine/input/InputSystem.h"
#include "game/runner/Steering.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

constexpr int kWidth = 540;
constexpr float kSensivity = 10;
constexpr float kY = 800;  // from the window's top

// A window event: 'd' press, 'm' move, 'u' release, at x pixels.
struct Event {
    char kind;
    double x;
};
// The events that arrive before one frame's input phase.
using Frame = std::vector<Event>;

struct Desktop {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::DeviceInputSource device;
    eng::InputSystem input{engine, &device};
    Steering steering;

    Desktop() {
        steering.Unbound();
        device.Resize(kWidth, 960);
    }
    void Play(const std::vector<Frame>& frames) {
        for (const Frame& frame : frames) {
            for (const Event& e : frame) {
                if (e.kind == 'm') {
                    device.MouseMove(e.x, kY);
                } else {
                    device.MouseButton(0, e.kind == 'd', e.x, kY);
                }
            }
            input.SampleInput();
            steering.Read(input, kSensivity);
        }
    }
};

float Units(float pixels) {
    return pixels / kWidth * kSensivity;
}

TEST(Steering, ADragCountsFromItsPressEvenWhenTheFirstMovesShareThePressFrame) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        float pixels;  // the drag the runner should have followed
    };
    const Case cases[] = {
        {"a flick moved in its press frame",
         {{{'d', 270}, {'m', 300}, {'m', 330}}, {{'u', 330}}},
         60},
        {"pressed, moved, moved on",
         {{{'d', 270}, {'m', 300}}, {{'m', 330}}, {{'m', 240}}, {{'u', 240}}},
         -30},
        {"four flicks summing to nothing",
         {{{'d', 270}, {'m', 330}},
          {{'u', 330}},
          {{'d', 300}, {'m', 250}},
          {{'u', 250}},
          {{'d', 100}, {'m', 60}},
          {{'m', 50}},
          {{'u', 50}},
          {{'d', 400}, {'m', 440}},
          {{'u', 440}}},
         0},
        // The old drag ends at its release; the new one does not jump there.
        {"let go and pressed again in one frame",
         {{{'d', 270}}, {{'m', 330}}, {{'u', 330}, {'d', 100}, {'m', 70}}, {{'u', 70}}},
         30},
        // The release frame's own movement only tells the wall check its way.
        {"moved while letting go", {{{'d', 270}, {'m', 300}}, {{'m', 500}, {'u', 500}}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        desktop.Play(c.frames);
        EXPECT_NEAR(desktop.steering.DesiredX(), Units(c.pixels), 1e-5);
    }
}

}  // namespace
}  // namespace longbar
