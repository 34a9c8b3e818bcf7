/*
 * Three cursors walk one event list that stays as loaded: next_ follows it by time, while
 * nextFramed_ and nextBetween_ follow index lists the constructor sorts by frame number. Cursors
 * only move forward, so nothing in a list is replayed. BeginFrame and Pump keep separate frame
 * counts. Pump works in a fixed order: last frame's taps go up, the running drag advances, then
 * newly due events run and may start a drag for later pumps to carry on.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace eng {

namespace {

// A script's values each fit a float, but a drag's distance (screen widths
// times the width) and its end (the start plus the distance) need not: they
// stop at the float range instead of becoming an infinity. Within the range
// the one rounding to float gives what the float arithmetic gives.
float ToFloatRange(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // The clamp must come first: converting a double beyond the float range is undefined
    // behaviour.
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

}  // namespace

ScriptedInputSource::ScriptedInputSource(InputScript script) : script_(std::move(script)) {
    // Read from the member, since the parameter has been moved from by now.
    const std::vector<InputScriptEvent>& events = script_.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].frame >= 0) framed_.push_back(i);
        if (events[i].beforeFrame >= 0) between_.push_back(i);
    }
    // Stable sorting keeps script order among equal frames: frames 5, 2, 5 at indices 0, 1, 2 give
    // the order 1, 0, 2.
    std::stable_sort(framed_.begin(), framed_.end(),
                     [&](size_t a, size_t b) { return events[a].frame < events[b].frame; });
    std::stable_sort(between_.begin(), between_.end(), [&](size_t a, size_t b) {
        return events[a].beforeFrame < events[b].beforeFrame;
    });
}

bool ScriptedInputSource::Finished() const {
    // A tapped key or a drag in its Releasing phase still owes an up event, so one more Pump is
    // needed after the last event has run.
    return next_ >= script_.events.size() && nextFramed_ >= framed_.size() &&
           nextBetween_ >= between_.size() && drag_ == DragPhase::None && tapped_.empty();
}

double ScriptedInputSource::BeginFrame(Engine& engine, double fixedLength) {
    while (nextBetween_ < between_.size() &&
           script_.events[between_[nextBetween_]].beforeFrame <= framesBegun_) {
        engine.SetPaused(script_.events[between_[nextBetween_++]].type == InputEventType::Pause);
    }
    const auto frame = static_cast<size_t>(framesBegun_++);
    return frame < script_.steps.size() ? script_.steps[frame] : fixedLength;
}

void ScriptedInputSource::Pump(InputSystem& system, double now) {
    // The size goes in ahead of the events because a drag reads the screen's width and centre.
    if (!screenSent_) {
        system.FeedScreenSize(script_.width, script_.height);
        screenSent_ = true;
    }
    // Releasing before new events run lets a key tapped in two successive frames go up and then
    // down again.
    for (Key key : tapped_) system.FeedKeyUp(key);
    tapped_.clear();

    AdvanceDrag(system, now);
    // The loop stops at the first event not yet due, so an event listed behind a later one waits
    // for it. Events tied to a frame are passed over without running.
    while (next_ < script_.events.size() && script_.events[next_].t <= now + kTimeTolerance) {
        const InputScriptEvent& e = script_.events[next_++];
        if (e.frame < 0 && e.beforeFrame < 0) Run(system, e);
    }
    while (nextFramed_ < framed_.size() && script_.events[framed_[nextFramed_]].frame <= pumps_) {
        Run(system, script_.events[framed_[nextFramed_++]]);
    }
    ++pumps_;
}

void ScriptedInputSource::AdvanceDrag(InputSystem& system, double now) {
    switch (drag_) {
        case DragPhase::None:
            return;
        case DragPhase::Releasing:
            system.FeedPointerUp(system.PointerPosition());
            drag_ = DragPhase::None;
            return;
        case DragPhase::Pressed:
        case DragPhase::Moving: {
            // For t = 1, a duration of 0.5 and now = 1.25, progress is about 0.5, so a drag of 540
            // pixels has moved 270.
            const double progress =
                dragDuration_ > 0 ? (now + kTimeTolerance - dragTime_) / dragDuration_ : 1.0;
            Vec2 p = dragStart_;
            if (progress >= 1) {
                // The end point is computed, never accumulated, so a drag of
                // one screen width covers exactly the width.
                p.x = ToFloatRange(double{dragStart_.x} + dragDistance_);
                drag_ = DragPhase::Releasing;
            } else {
                // A drag started by frame number may have a t still ahead of the clock; its
                // negative progress then counts as 0.
                const float moved = dragDistance_ * static_cast<float>(std::max(0.0, progress));
                p.x = ToFloatRange(double{dragStart_.x} + moved);
                drag_ = DragPhase::Moving;
            }
            system.FeedPointerMove(p);
            return;
        }
    }
}

void ScriptedInputSource::Run(InputSystem& system, const InputScriptEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown:
            drag_ = DragPhase::None;
            system.FeedPointerDown(e.position);
            return;
        case InputEventType::PointerMove:
            drag_ = DragPhase::None;
            system.FeedPointerMove(e.position);
            return;
        case InputEventType::PointerUp:
            drag_ = DragPhase::None;
            system.FeedPointerUp(e.position);
            return;
        case InputEventType::Drag:
            dragStart_ = system.PointerPresent() || system.PointerHeld() ? system.PointerPosition()
                                                                         : system.ScreenCenter();
            dragDistance_ = ToFloatRange(e.dx * system.ScreenWidth());
            // Measured from the scripted time, not from now, so a frame that starts the drag late
            // does not push back its end.
            dragTime_ = e.t;
            dragDuration_ = e.duration;
            drag_ = DragPhase::Pressed;
            system.FeedPointerDown(dragStart_);
            return;
        case InputEventType::PointerLeave:
            system.FeedPointerLeave();
            return;
        case InputEventType::KeyDown:
            system.FeedKeyDown(e.key);
            if (!e.hold) tapped_.push_back(e.key);
            return;
        case InputEventType::KeyUp:
            system.FeedKeyUp(e.key);
            return;
        case InputEventType::Resize:
            system.FeedScreenSize(e.width, e.height);
            return;
        case InputEventType::Click: {
            std::string error;
            if (!system.Click(e.path, error)) {
                ++failures_;
                Log::Error("input script: event " + std::to_string(e.index) + " (click \"" +
                           e.path + "\"): " + error);
            }
            return;
        }
        case InputEventType::Pause:
            system.engine().SetPaused(true);
            return;
        case InputEventType::Resume:
            system.engine().SetPaused(false);
            return;
        case InputEventType::Quit:
            system.engine().Quit();
            return;
    }
}

}  // namespace eng
