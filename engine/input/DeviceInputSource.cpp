/*
 * Queues window events as they arrive and replays them to the InputSystem, in the same order, when
 * Pump runs. Positions are converted on arrival, with the size and scale last given to Resize, so
 * Resize has to come before the first pointer event. While a touch is active, mouse events and
 * other fingers are dropped, which leaves the system a single pointer to follow.
 */
#include "engine/input/DeviceInputSource.h"

#include "engine/input/InputSystem.h"

namespace eng {

void DeviceInputSource::Resize(int pixelWidth, int pixelHeight, float pixelsPerUnitX,
                               float pixelsPerUnitY) {
    width_ = pixelWidth;
    height_ = pixelHeight;
    // A ratio of zero or less falls back to 1, so positions never collapse or flip.
    scaleX_ = pixelsPerUnitX > 0 ? pixelsPerUnitX : 1;
    scaleY_ = pixelsPerUnitY > 0 ? pixelsPerUnitY : 1;
    // The size goes through the queue too, so the system sees it in order with the pointer events
    // around it.
    queue_.push_back({Kind::Size, {}, Key::None, pixelWidth, pixelHeight});
}

Vec2 DeviceInputSource::ToScreen(double x, double yFromTop) const {
    const float px = static_cast<float>(x) * scaleX_;
    const float pyTop = static_cast<float>(yFromTop) * scaleY_;
    // With a height of 1200 and a scale of 2, a y of 100 from the top is pixel 200 from the top,
    // so 1000 from the bottom.
    return {px, static_cast<float>(height_) - pyTop};
}

void DeviceInputSource::Push(Kind kind, Vec2 position, Key key) {
    queue_.push_back({kind, position, key, 0, 0});
}

void DeviceInputSource::MouseMove(double x, double yFromTop) {
    if (touchActive_) return;
    Push(Kind::Move, ToScreen(x, yFromTop));
}

void DeviceInputSource::MouseButton(int button, bool pressed, double x, double yFromTop) {
    if (button != 0 || touchActive_) return;
    Push(pressed ? Kind::Down : Kind::Up, ToScreen(x, yFromTop));
}

void DeviceInputSource::MouseLeave() {
    if (!touchActive_) Push(Kind::Leave);
}

void DeviceInputSource::TouchBegin(int64_t id, double x, double yFromTop) {
    if (touchActive_) return;
    touchActive_ = true;
    primaryTouch_ = id;
    Push(Kind::Down, ToScreen(x, yFromTop));
}

void DeviceInputSource::TouchMove(int64_t id, double x, double yFromTop) {
    if (touchActive_ && id == primaryTouch_) Push(Kind::Move, ToScreen(x, yFromTop));
}

void DeviceInputSource::TouchEnd(int64_t id, double x, double yFromTop) {
    if (!touchActive_ || id != primaryTouch_) return;
    touchActive_ = false;
    Push(Kind::Up, ToScreen(x, yFromTop));
    // A finger that lifted hovers over nothing.
    Push(Kind::Leave);
}

void DeviceInputSource::KeyEvent(Key key, bool pressed) {
    Push(pressed ? Kind::KeyDown : Kind::KeyUp, {}, key);
}

void DeviceInputSource::Pump(InputSystem& system, double /*now*/) {
    // The swap leaves queue_ empty, so an event pushed while these are handed over waits for the
    // next pump and can't disturb the loop. It relies on draining_ having been cleared at the end
    // of the last pump.
    draining_.swap(queue_);
    for (const Event& e : draining_) {
        switch (e.kind) {
            case Kind::Size:
                system.FeedScreenSize(e.width, e.height);
                break;
            case Kind::Down:
                system.FeedPointerDown(e.position);
                break;
            case Kind::Move:
                system.FeedPointerMove(e.position);
                break;
            case Kind::Up:
                system.FeedPointerUp(e.position);
                break;
            case Kind::Leave:
                system.FeedPointerLeave();
                break;
            case Kind::KeyDown:
                system.FeedKeyDown(e.key);
                break;
            case Kind::KeyUp:
                system.FeedKeyUp(e.key);
                break;
        }
    }
    draining_.clear();
}

}  // namespace eng
