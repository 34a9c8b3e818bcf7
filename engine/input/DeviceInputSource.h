#pragma once
// Input from a real device. The desktop app forwards its window events here
// as they arrive (mouse, touch, keys, framebuffer size), in window
// coordinates with the origin at the top-left as window systems report them;
// the source converts them to screen pixels with the origin at the
// bottom-left and hands them to the InputSystem at the next frame.
//
// The first touch to begin is the primary pointer until it ends; other
// touches are ignored. Mouse buttons other than the left one are ignored.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace eng {

class DeviceInputSource final : public InputSource {
  public:
    // Framebuffer size in pixels and the ratio of framebuffer pixels to
    // window units (above 1 on high-density screens).
    void Resize(int pixelWidth, int pixelHeight, float pixelsPerUnitX = 1,
                float pixelsPerUnitY = 1);

    void MouseMove(double x, double yFromTop);
    void MouseButton(int button, bool pressed, double x, double yFromTop);
    // The cursor left the window: no hover until it comes back.
    void MouseLeave();
    void TouchBegin(int64_t id, double x, double yFromTop);
    void TouchMove(int64_t id, double x, double yFromTop);
    void TouchEnd(int64_t id, double x, double yFromTop);
    void KeyEvent(Key key, bool pressed);

    void Pump(InputSystem& system, double now) override;

  private:
    enum class Kind : unsigned char { Size, Down, Move, Up, Leave, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        Vec2 position;
        Key key;
        int width, height;
    };
    Vec2 ToScreen(double x, double yFromTop) const;
    void Push(Kind kind, Vec2 position = {}, Key key = Key::None);

    // Swapped with a second buffer on each pump, so a steady stream of
    // events reuses the same memory.
    std::vector<Event> queue_;
    std::vector<Event> draining_;
    int width_ = 0;
    int height_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    int64_t primaryTouch_ = -1;
    bool touchActive_ = false;
};

}  // namespace eng
