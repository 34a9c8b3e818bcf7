/*
 * Prepares a clip for playback. OnLoaded settles the effective length first, since events are
 * clamped against it, then interns the event names and sorts by time; AddCurve and AddEvent append
 * and run it again.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

void AnimationClip::Visit(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("length", length);
    v.Field("loop", loop);
    v.Field("curves", curves);
    v.Field("events", events);
}

void AnimationClip::OnLoaded() {
    float end = 0;
    for (const CurveBinding& c : curves) end = std::max(end, c.curve.EndTime());
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    // With length 0, a last key at 0.4 and an event at 0.5 give 0.5; an infinite or NaN length
    // falls back the same way.
    effectiveLength_ = (length > 0 && std::isfinite(length)) ? length : end;

    for (AnimationEvent& e : events) {
        // An event outside the clip would never be crossed; it fires at the
        // nearer end instead, so authored calls are not silently lost.
        if (!(e.time >= 0) || e.time > effectiveLength_) {
            Log::Warning("Animation clip '" + name + "' (" + Path() + "): event '" + e.function +
                         "' at " + std::to_string(e.time) + " s lies outside the clip");
            e.time = e.time > 0 ? effectiveLength_ : 0;
        }
        e.functionName = Name(e.function);
    }
    // Sorted after the clamping, which changes times; stable, so events at one time keep their
    // listed order.
    std::stable_sort(
        events.begin(), events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::AddCurve(std::string path, std::string component, std::string field,
                             AnimationCurve curve) {
    curves.push_back({std::move(path), std::move(component), std::move(field), std::move(curve)});
    OnLoaded();
}

void AnimationClip::AddEvent(float time, std::string_view function) {
    events.push_back({time, std::string(function), Name()});
    OnLoaded();
}

}  // namespace eng
