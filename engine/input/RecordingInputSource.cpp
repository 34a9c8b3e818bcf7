#include "engine/input/RecordingInputSource.h"

#include "engine/input/InputSystem.h"

namespace eng {

void RecordingInputSource::Add(InputEventType type, double t, Vec2 position, Key key) {
    InputScriptEvent e;
    e.t = t;
    e.type = type;
    e.position = position;
    e.key = key;
    e.index = script_.events.size();
    script_.events.push_back(e);
}

void RecordingInputSource::RecordPause(const InputSystem& system, double t) {
    const bool paused = system.engine().Paused();
    if (paused == paused_) return;
    paused_ = paused;
    Add(paused ? InputEventType::Pause : InputEventType::Resume, t);
}

void RecordingInputSource::Pump(InputSystem& system, double now) {
    // A pause set between frames (the window's Esc, lost focus) shows here
    // first. It is written at the previous frame's clock: replayed in that
    // frame's input phase, it lets the frame finish and the next one start
    // paused, as this one did, with the same input clock.
    RecordPause(system, started_ ? lastNow_ : now);
    const bool wasHeld = system.PointerHeld();
    const bool wasPresent = system.PointerPresent();
    const bool quitBefore = system.engine().QuitRequested();
    Vec2 at = system.PointerPosition();

    source_.Pump(system, now);

    if (!started_) {
        script_.width = system.ScreenWidth();
        script_.height = system.ScreenHeight();
        started_ = true;
    }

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
    if (position != at || (present && !wasPresent && !fed)) {
        Add(InputEventType::PointerMove, now, position);
    }

    for (size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (system.KeyWentDown(key)) Add(InputEventType::KeyDown, now, {0, 0}, key);
    }

    RecordPause(system, now);
    lastNow_ = now;
    if (!quitBefore && system.engine().QuitRequested()) Add(InputEventType::Quit, now);
}

}  // namespace eng
