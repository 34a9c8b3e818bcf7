#pragma once
// Animator: runs an AnimatorController's state machine on its object.
//
// Each Update, while enabled and active, the current state's time moves on
// by the game time since the previous advance times `speed` and the state's
// speed; its clip writes its curves and fires its events exactly as an
// Animation does (see ClipPlayback). Then the transitions are checked, those
// from any state first, each group in authored order; the first whose
// conditions hold switches to its target at that state's start (at most one
// switch per Update; triggers it used are consumed). There is no blending:
// a state is the whole pose, which the renderer reads from
// GetCurrentStateName() and GetNormalizedTime(). A state whose clip does not
// loop holds the clip's last values and stops writing them.
//
// Parameters are looked up by interned Name; the string_view overloads intern
// first, so hot paths keep a Name. Parameters keep their values while the
// animator is disabled, and a disabled animator neither advances nor changes
// state on its own. A name the controller does not declare, or a setter of
// the wrong type, logs one warning per animator and name and does nothing.
//
// Trace: "anim_state" {object, state} each time a state is entered (the
// default state at start, transitions, and Play).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"

namespace eng {

class Animator final : public Component {
    LB_COMPONENT(Animator)

  public:
    AssetRef<AnimatorController> controller;
    float speed = 1;

    void Visit(FieldVisitor& v) override;

    void SetBool(Name parameter, bool value);
    void SetBool(std::string_view parameter, bool value) { SetBool(Name(parameter), value); }
    bool GetBool(Name parameter) const;
    bool GetBool(std::string_view parameter) const { return GetBool(Name(parameter)); }
    void SetFloat(Name parameter, float value);
    void SetFloat(std::string_view parameter, float value) { SetFloat(Name(parameter), value); }
    float GetFloat(Name parameter) const;
    float GetFloat(std::string_view parameter) const { return GetFloat(Name(parameter)); }
    void SetInteger(Name parameter, int value);
    void SetInteger(std::string_view parameter, int value) { SetInteger(Name(parameter), value); }
    int GetInteger(Name parameter) const;
    int GetInteger(std::string_view parameter) const { return GetInteger(Name(parameter)); }
    // Stays set until a transition uses it or it is reset.
    void SetTrigger(Name parameter);
    void SetTrigger(std::string_view parameter) { SetTrigger(Name(parameter)); }
    void ResetTrigger(Name parameter);
    void ResetTrigger(std::string_view parameter) { ResetTrigger(Name(parameter)); }
    bool HasParameter(Name parameter) const;

    // Enters the state from its start, also when it is the current one;
    // false (with a warning) when the controller has no such state.
    bool Play(Name state);
    bool Play(std::string_view state) { return Play(Name(state)); }

    Name GetCurrentState() const;
    // Empty while there is no controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(Name state) const { return !state.Empty() && GetCurrentState() == state; }
    bool IsInState(std::string_view state) const { return IsInState(Name(state)); }
    // Seconds in the current state (scaled by the speeds) over its clip's
    // length; it keeps growing past 1, also in a looping state. A state
    // without a clip, or with an empty one, counts one second per unit.
    float GetNormalizedTime() const;
    const AnimationClip* GetCurrentClip() const { return playback_.Clip(); }

    // Uses a controller made in code; parameters start from its defaults and
    // the machine from its default state.
    void SetController(std::shared_ptr<AnimatorController> newController);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    struct Value {
        float number = 0;  // float parameters
        int integer = 0;   // int parameters; 0 or 1 for bools and triggers
    };

    bool EnsureReady();
    // Index of a parameter of that type, or -1 after one warning.
    int Parameter(Name name, AnimatorParameterType type, const char* use) const;
    Value ValueAt(int index) const;
    void EnterState(int index);
    void CheckTransitions();
    bool Holds(const AnimatorTransition& transition) const;

    std::shared_ptr<AnimatorController> ready_;  // the controller values_ belong to
    std::vector<Value> values_;
    mutable std::vector<uint32_t> warned_;  // names already warned about
    ClipPlayback playback_;
    int state_ = -1;
    double stateTime_ = 0;
    double clock_ = 0;
    uint32_t serial_ = 0;
    bool clipEnded_ = false;
};

}  // namespace eng
