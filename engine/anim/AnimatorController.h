#pragma once
// The data of a state machine that Animator components run: parameters,
// states and transitions.
//
//   {"type": "AnimatorController", "defaultState": "Idle",
//    "parameters": [{"name": "IsOnGround", "type": "bool", "default": 1},
//                   {"name": "IdleSpeed", "type": "float"},
//                   {"name": "Jump", "type": "trigger"}],
//    "states": [{"name": "Idle", "clip": {"asset": "assets/anim/Idle.json"}, "loop": true},
//               {"name": "Dance", "speed": 1.2}],
//    "transitions": [{"from": "Idle", "to": "Run",
//                     "conditions": [{"parameter": "IdleSpeed", "mode": "greater",
//                                     "threshold": 0.5}]},
//                    {"from": "*", "to": "Fall",
//                     "conditions": [{"parameter": "IsFalling", "mode": "true"}]},
//                    {"from": "Land", "to": "Run", "hasExitTime": true, "exitTime": 1}]}
//
// Parameter types: "bool", "float", "int", "trigger"; "default" is a number
// (bools: non-zero is true). Condition modes: "true" / "false" (bools; "true"
// also for triggers), "greater" / "less" (floats and ints, strict), "equals" /
// "notEqual" (ints). A transition from "*" leaves any state. The state's own
// "loop" decides whether its clip loops (default: no); "speed" scales its time.
// With "hasExitTime" the transition waits until the state's normalized time
// (seconds in the state over the clip's length) reaches "exitTime", and its
// conditions, if any, must hold as well.
//
// Entries that name unknown states or parameters, or use a mode that does not
// suit the parameter's type, are dropped with a logged error naming the file;
// Errors() lists them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace eng {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    std::string type = "float";
    float defaultValue = 0;
    // Settled by OnLoaded.
    Name id;
    AnimatorParameterType kind = AnimatorParameterType::Float;

    void Visit(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("type", type);
        v.Field("default", defaultValue);
    }
};

struct AnimatorCondition {
    std::string parameter;
    std::string mode = "true";
    float threshold = 0;
    // Settled by OnLoaded.
    int parameterIndex = -1;
    AnimatorConditionMode kind = AnimatorConditionMode::If;

    void Visit(FieldVisitor& v) {
        v.Field("parameter", parameter);
        v.Field("mode", mode);
        v.Field("threshold", threshold);
    }
};

struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1;
    bool loop = false;
    Name id;  // settled by OnLoaded

    void Visit(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("speed", speed);
        v.Field("loop", loop);
    }
};

struct AnimatorTransition {
    static constexpr std::string_view kAnyState = "*";

    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Settled by OnLoaded; fromState is -1 for any state.
    int fromState = -1;
    int toState = -1;

    void Visit(FieldVisitor& v) {
        v.Field("from", from);
        v.Field("to", to);
        v.Field("conditions", conditions);
        v.Field("hasExitTime", hasExitTime);
        v.Field("exitTime", exitTime);
    }
};

class AnimatorController final : public DataAsset {
  public:
    static constexpr std::string_view kTypeName = "AnimatorController";

    std::string defaultState;  // empty: the first state
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    std::string_view TypeName() const override { return kTypeName; }
    void Visit(FieldVisitor& v) override;
    // Resolves names to indices and drops broken entries; code that fills
    // the fields directly calls it too.
    void OnLoaded() override;

    int FindState(Name name) const;
    int FindParameter(Name name) const;
    int DefaultStateIndex() const { return defaultIndex_; }
    const std::vector<std::string>& Errors() const { return errors_; }

  private:
    void Error(std::string text);

    int defaultIndex_ = -1;
    std::vector<std::string> errors_;
};

}  // namespace eng
