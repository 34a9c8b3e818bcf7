#pragma once
// A float over time, given by keys with tangents and interpolated as a cubic
// Hermite spline between neighbouring keys. Before the first key and after
// the last one the curve holds that key's value.
//
// Authored as a record: {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}.
// Tangents are slopes (value per second). An infinite tangent on either side
// of a span makes the span stepped: it holds the earlier key's value.

#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    void Visit(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("inTangent", inTangent);
        v.Field("outTangent", outTangent);
    }
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Holds `value` from timeStart to timeEnd (and, clamped, everywhere).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line between the two points.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, so the value eases in and out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    // Keeps the keys ordered by time; a key at the time of an existing one
    // replaces it. Returns the key's index.
    size_t AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    size_t Length() const { return keys_.size(); }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    void Visit(FieldVisitor& v);

  private:
    void SortKeys();

    std::vector<Keyframe> keys_;
};

}  // namespace eng
