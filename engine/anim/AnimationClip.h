#pragma once
// An animation clip: a data asset with a length, a loop flag, property curves
// and events.
//
//   {"type": "AnimationClip", "name": "Stick_Glow", "length": 0.5, "loop": false,
//    "curves": [{"path": "", "component": "MaterialAnim", "field": "Alpha",
//                "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}}],
//    "events": [{"time": 0.5, "function": "OnGlowDone"}]}
//
// A curve binding names its target relative to the animated object:
//   path       child path ("Panel/Button"); empty for the animated object itself
//   component  a component type name ("Image"); "Transform"; or "GameObject"
//   field      an authored float, double, int or bool field of that component
//              ("fillAmount"), or one element of a vector or colour field
//              ("color.a", "offset.y"); bool fields read values of 0.5 and
//              up as true, int fields round to the nearest integer.
//              On "Transform": localPosition.x/y/z, localScale.x/y/z,
//              localEulerAngles.x/y/z, localRotation.x/y/z/w.
//              On "GameObject": active (0.5 and up is active).
// An event calls a bound operation by name on the animated object's
// behaviours (GameObject::CallNamed) when playback crosses its time.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace eng {

struct CurveBinding {
    std::string path;
    std::string component;
    std::string field;
    AnimationCurve curve;

    void Visit(FieldVisitor& v) {
        v.Field("path", path);
        v.Field("component", component);
        v.Field("field", field);
        v.Field("curve", curve);
    }
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    Name functionName;  // interned from `function` when the clip is prepared

    void Visit(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("function", function);
    }
};

class AnimationClip final : public DataAsset {
  public:
    static constexpr std::string_view kTypeName = "AnimationClip";

    std::string name;
    // Seconds; 0 or less means "up to the last key or event".
    float length = 0;
    bool loop = false;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;

    std::string_view TypeName() const override { return kTypeName; }
    void Visit(FieldVisitor& v) override;
    // Orders the events, interns their names and settles the length; the
    // asset loader calls it, code that fills the fields directly calls it too.
    void OnLoaded() override;

    // Builders for clips made in code; each keeps the clip prepared.
    void AddCurve(std::string path, std::string component, std::string field, AnimationCurve curve);
    void AddEvent(float time, std::string_view function);

    // The length playback uses.
    float Length() const { return effectiveLength_; }

  private:
    float effectiveLength_ = 0;
};

}  // namespace eng
