/*
 * Feeds window, mouse, touch and key events to the device source, runs a frame, and reads the
 * outcome from the input system. Several events may come before one frame, which then sees their
 * combined effect. Window positions count down from the top, and the pointer position counts up
 * from the bottom in pixels.
 */
#include "engine/input/DeviceInputSource.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace eng {
namespace {

struct Desk {
    Engine engine{EngineConfig{.logToStderr = false}};
    DeviceInputSource device;
    // Comes last because it is built from the engine and the device above.
    InputSystem input{engine, &device};
    void Frame() { engine.Frame(1.0 / 60); }
};

TEST(DeviceInputSource, FlipsWindowCoordinatesToBottomLeftPixels) {
    Desk d;
    // A 540 x 960 window on a screen with two pixels per window unit.
    d.device.Resize(1080, 1920, 2, 2);
    d.device.MouseMove(10, 0);
    d.Frame();
    EXPECT_EQ(d.input.ScreenWidth(), 1080);
    EXPECT_EQ(d.input.ScreenHeight(), 1920);
    // x is 10 * 2 = 20, and the top edge, y = 0, becomes the full height of 1920.
    EXPECT_EQ(d.input.PointerPosition(), Vec2(20, 1920));
    d.device.MouseButton(0, true, 270, 960);
    d.Frame();
    EXPECT_TRUE(d.input.PointerWentDown());
    EXPECT_EQ(d.input.PointerPosition(), Vec2(540, 0));
}

TEST(DeviceInputSource, FirstTouchIsThePrimaryPointer) {
    Desk d;
    d.device.Resize(100, 100);
    d.device.TouchBegin(7, 10, 10);
    d.device.TouchBegin(8, 50, 50);  // a second finger is ignored
    d.device.TouchMove(8, 60, 60);
    d.Frame();
    EXPECT_TRUE(d.input.PointerWentDown());
    EXPECT_EQ(d.input.PointerPosition(), Vec2(10, 90));
    // Lifting the ignored finger must not release the pointer, which still belongs to finger 7.
    d.device.TouchEnd(8, 60, 60);
    d.device.TouchMove(7, 20, 10);
    d.Frame();
    EXPECT_TRUE(d.input.PointerHeld());
    EXPECT_EQ(d.input.PointerPosition(), Vec2(20, 90));
    d.device.TouchEnd(7, 20, 10);
    d.Frame();
    EXPECT_TRUE(d.input.PointerWentUp());
    EXPECT_FALSE(d.input.PointerPresent());  // a lifted finger hovers over nothing
}

TEST(DeviceInputSource, KeysAndEdgesLastOneFrame) {
    Desk d;
    d.device.KeyEvent(Key::Escape, true);
    d.device.MouseButton(1, true, 0, 0);  // right button: not the primary pointer
    d.Frame();
    EXPECT_TRUE(d.input.KeyWentDown(Key::Escape));
    EXPECT_FALSE(d.input.PointerWentDown());
    // No event arrives before this frame, so the edge is gone while the key still counts as held.
    d.Frame();
    EXPECT_FALSE(d.input.KeyWentDown(Key::Escape));
    EXPECT_TRUE(d.input.KeyHeld(Key::Escape));
    d.device.KeyEvent(Key::Escape, false);
    d.Frame();
    EXPECT_TRUE(d.input.KeyWentUp(Key::Escape));
    EXPECT_FALSE(d.input.KeyHeld(Key::Escape));
}

}  // namespace
}  // namespace eng
