#include "engine/input/RecordingInputSource.h"

#include "engine/input/InputSystem.h"

namespace eng {

void RecordingInputSource::Add(InputEventType type, double t, Vec2 position, Key key) {
    InputScriptEvent e;
    e.t = t;
    e.type = type;
    e.position = position;
    e.key = key;
    e.hold = type == InputEventType::KeyDown;
    // The clock stands still through paused frames from the start: only the
    // frame tells them apart.
    e.frame = pumps_;
    e.index = script_.events.size();
    script_.events.push_back(e);
}

void RecordingInputSource::WindowPaused(bool paused) {
    // Between frames: before the frame the next pump belongs to. Its time is
    // the last frame's clock, only so the script reads in order.
    Add(paused ? InputEventType::Pause : InputEventType::Resume, lastNow_);
    script_.events.back().frame = -1;
    script_.events.back().beforeFrame = pumps_;
}

void RecordingInputSource::Pump(InputSystem& system, double now) {
    const bool wasHeld = system.PointerHeld();
    const bool wasPresent = system.PointerPresent();
    const Vec2 at = system.PointerPosition();
    const bool pausedBefore = system.engine().Paused();
    const bool quitBefore = system.engine().QuitRequested();
    const int widthBefore = system.ScreenWidth(), heightBefore = system.ScreenHeight();
    bool keyHeld[kKeyCount];
    for (size_t k = 0; k < kKeyCount; ++k) keyHeld[k] = system.KeyHeld(static_cast<Key>(k));

    source_.Pump(system, now);

    if (!started_) {
        script_.width = system.ScreenWidth();
        script_.height = system.ScreenHeight();
        started_ = true;
    } else if (system.ScreenWidth() != widthBefore || system.ScreenHeight() != heightBefore) {
        // First in the frame: the pointer's pixels were kept within this screen.
        Add(InputEventType::Resize, now);
        script_.events.back().width = system.ScreenWidth();
        script_.events.back().height = system.ScreenHeight();
    }
    RecordPointer(system, wasHeld, wasPresent, at, now);
    RecordKeys(system, keyHeld, now);
    const bool paused = system.engine().Paused();
    if (paused != pausedBefore) Add(paused ? InputEventType::Pause : InputEventType::Resume, now);
    if (!quitBefore && system.engine().QuitRequested()) Add(InputEventType::Quit, now);
    ++pumps_;
    lastNow_ = now;
}

void RecordingInputSource::RecordPointer(const InputSystem& system, bool wasHeld, bool wasPresent,
                                         Vec2 at, double now) {
    // The frame's edges, in the one order that ends in the held state the
    // frame left: a press while held needs a release first, and a release
    // while not held a press first.
    const bool down = system.PointerWentDown();
    const bool up = system.PointerWentUp();
    const bool held = system.PointerHeld();
    const Vec2 downAt = system.PointerDownPosition();
    const Vec2 upAt = system.PointerUpPosition();
    bool fed = false;
    auto feed = [&](InputEventType type, Vec2 p) {
        Add(type, now, p);
        at = p;
        fed = true;
    };
    if (wasHeld) {
        if (up) feed(InputEventType::PointerUp, upAt);
        if (down) feed(InputEventType::PointerDown, downAt);
        if (down && !held) feed(InputEventType::PointerUp, upAt);
    } else {
        if (down) feed(InputEventType::PointerDown, downAt);
        if (up) feed(InputEventType::PointerUp, upAt);
        if (up && held) feed(InputEventType::PointerDown, downAt);
    }
    const bool present = system.PointerPresent();
    const Vec2 position = system.PointerPosition();
    // A pointer that came back where it left still says so with a move.
    if (position != at || (present && !wasPresent && !fed)) {
        feed(InputEventType::PointerMove, position);
    }
    // Every pointer event makes the pointer present: it left after them.
    if (!present && (wasPresent || fed)) Add(InputEventType::PointerLeave, now);
}

void RecordingInputSource::RecordKeys(const InputSystem& system, const bool (&wasHeld)[kKeyCount],
                                      double now) {
    for (size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const bool down = system.KeyWentDown(key);
        const bool up = system.KeyWentUp(key);
        if (!down && !up) continue;
        // As with the pointer: the order that ends in the state the frame left.
        const bool held = system.KeyHeld(key);
        if (wasHeld[k]) {
            if (up) Add(InputEventType::KeyUp, now, {0, 0}, key);
            if (down) Add(InputEventType::KeyDown, now, {0, 0}, key);
            if (down && !held) Add(InputEventType::KeyUp, now, {0, 0}, key);
        } else {
            if (down) Add(InputEventType::KeyDown, now, {0, 0}, key);
            if (up) Add(InputEventType::KeyUp, now, {0, 0}, key);
            if (up && held) Add(InputEventType::KeyDown, now, {0, 0}, key);
        }
    }
}

}  // namespace eng
