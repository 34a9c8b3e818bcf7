/*
 * Builds and evaluates a curve from keys_, which stays ordered by time. The constructor and Visit
 * take keys in bulk and finish with SortKeys, while AddKey inserts in place; Evaluate depends on
 * that order for its binary search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    SortKeys();
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero below, so one key with the end value remains.
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueEnd, 0, 0}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // Tangents equal to the slope make the cubic a straight line: from (0, 1) to (2, 5) both are
    // 2.
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, valueEnd, 0, 0}});
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::SortKeys() {
    // Authored keys are almost always in order already; stable so that keys
    // at equal times keep their authored order (a jump).
    auto byTime = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    if (!std::is_sorted(keys_.begin(), keys_.end(), byTime)) {
        std::stable_sort(keys_.begin(), keys_.end(), byTime);
    }
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // Where several keys share this time, only the first of them is replaced.
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<size_t>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also catches NaN
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the span is [hi - 1, hi].
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // Between the outer keys, a time shared by two keys gets the later one as k0, so a jump shows
    // its new value at that instant.
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    const float span = k1.time - k0.time;
    if (span <= 0) return k1.value;
    // An infinite tangent in the sum below would give infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per second but s runs from 0 to 1, hence the factor span. Flat keys (0, 0) and
    // (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

void AnimationCurve::Visit(FieldVisitor& v) {
    v.Field("keys", keys_);
    // The loader fills the list inside the call above; order it for Evaluate.
    SortKeys();
}

}  // namespace eng
