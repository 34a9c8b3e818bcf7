/*
 * Steps a controller's state machine and holds the parameter values that drive it. Setters write
 * into values_; Update moves the state's time and its clip on, then CheckTransitions tests the
 * values through Holds and passes the winner to EnterState. values_ and state_ are indices into
 * ready_, so EnsureReady has to run before they are used to write or to advance. Clip events can
 * call back into this object in the middle of Update, and serial_, raised on each state entry, is
 * how Update notices.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

// Uses the words that ParseType accepts, so a warning names a type as the asset spells it. The "?"
// is reached only by a value outside the enum.
const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

void Animator::Visit(FieldVisitor& v) {
    v.Field("controller", controller);
    v.Field("speed", speed);
}

// Passing the controller already in use resets nothing, because EnsureReady finds the same pointer
// and returns early. Null drops the values, the state and the playback.
void Animator::SetController(std::shared_ptr<AnimatorController> newController) {
    controller.SetAsset(std::move(newController));
    EnsureReady();
}

// Set up on demand: a change of controller is found by comparing pointers, so assigning the public
// field directly works too. ready_ shares ownership of the old controller, which keeps its address
// from being reused by a new one. Returns false only when there is no controller; one without
// states still gives true, with state_ at -1.
bool Animator::EnsureReady() {
    AnimatorController* current = controller.Get();
    if (ready_.get() == current) return current != nullptr;
    ready_ = std::static_pointer_cast<AnimatorController>(controller.GetAsset());
    values_.assign(current ? current->parameters.size() : 0, Value{});
    // Names are judged anew against the new controller, so each may warn once more.
    warned_.clear();
    state_ = -1;
    playback_.Clear();
    if (!current) return false;
    for (size_t i = 0; i < current->parameters.size(); ++i) {
        const AnimatorParameter& p = current->parameters[i];
        if (p.kind == AnimatorParameterType::Float) {
            values_[i].number = p.defaultValue;
        } else if (p.kind == AnimatorParameterType::Int) {
            // Defaults are stored as floats and truncated here: 2.7 becomes 2. ValueAt repeats
            // these conversions, and the two have to agree.
            values_[i].integer = static_cast<int>(p.defaultValue);
        } else {
            values_[i].integer = p.defaultValue != 0 ? 1 : 0;
        }
    }
    // Comes last because EnterState reads ready_ and starts the clip at once; the values must be
    // in place by then.
    if (current->DefaultStateIndex() >= 0) EnterState(current->DefaultStateIndex());
    return true;
}

void Animator::Awake() {
    EnsureReady();
}

void Animator::OnEnable() {
    // Time spent disabled or inactive does not count.
    clock_ = engine().Clock().time;
}

// Looks in controller rather than ready_, so const getters can use it before any set-up. The index
// fits values_ only once EnsureReady has matched the two.
int Animator::Parameter(Name name, AnimatorParameterType type, const char* use) const {
    const AnimatorController* c = controller.Get();
    const int index = c ? c->FindParameter(name) : -1;
    if (index >= 0 && c->parameters[static_cast<size_t>(index)].kind == type) return index;
    // The name alone is the key: after a wrong SetBool, a wrong GetFloat on the same name stays
    // silent.
    if (std::find(warned_.begin(), warned_.end(), name.Id()) == warned_.end()) {
        warned_.push_back(name.Id());
        std::string why;
        if (!c) {
            why = "the animator has no controller";
        } else if (index < 0) {
            why = "the controller has no such parameter";
        } else {
            why = std::string("it is a ") +
                  TypeWord(c->parameters[static_cast<size_t>(index)].kind) + " parameter";
        }
        Log::Warning(std::string("Animator on '") + gameObject().name + "': " + use + " '" +
                     name.Str() + "' ignored: " + why);
    }
    return -1;
}

// Being const, it cannot call EnsureReady, so it falls back to the controller's defaults while
// values_ belongs to another controller or is too short. The index must come from Parameter, which
// guarantees that the controller exists.
Animator::Value Animator::ValueAt(int index) const {
    if (ready_.get() == controller.Get() && static_cast<size_t>(index) < values_.size()) {
        return values_[static_cast<size_t>(index)];
    }
    // Not set up yet (its object has never been active): the defaults.
    const AnimatorParameter& p = controller->parameters[static_cast<size_t>(index)];
    Value v;
    v.number = p.defaultValue;
    v.integer = p.kind == AnimatorParameterType::Int ? static_cast<int>(p.defaultValue)
                                                     : (p.defaultValue != 0 ? 1 : 0);
    return v;
}

// EnsureReady runs before the write; otherwise the set-up after a controller change would wipe the
// new value. The state does not react until the next Update checks transitions. The other setters
// follow the same pattern.
void Animator::SetBool(Name parameter, bool value) {
    const int i = Parameter(parameter, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0 && EnsureReady()) values_[static_cast<size_t>(i)].integer = value ? 1 : 0;
}

bool Animator::GetBool(Name parameter) const {
    const int i = Parameter(parameter, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && ValueAt(i).integer != 0;
}

void Animator::SetFloat(Name parameter, float value) {
    const int i = Parameter(parameter, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0 && EnsureReady()) values_[static_cast<size_t>(i)].number = value;
}

float Animator::GetFloat(Name parameter) const {
    const int i = Parameter(parameter, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? ValueAt(i).number : 0.0f;
}

void Animator::SetInteger(Name parameter, int value) {
    const int i = Parameter(parameter, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0 && EnsureReady()) values_[static_cast<size_t>(i)].integer = value;
}

int Animator::GetInteger(Name parameter) const {
    const int i = Parameter(parameter, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? ValueAt(i).integer : 0;
}

// A flag, not a counter: setting it twice before a transition uses it still gives one transition.
void Animator::SetTrigger(Name parameter) {
    const int i = Parameter(parameter, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0 && EnsureReady()) values_[static_cast<size_t>(i)].integer = 1;
}

void Animator::ResetTrigger(Name parameter) {
    const int i = Parameter(parameter, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0 && EnsureReady()) values_[static_cast<size_t>(i)].integer = 0;
}

bool Animator::HasParameter(Name parameter) const {
    const AnimatorController* c = controller.Get();
    return c && c->FindParameter(parameter) >= 0;
}

// Switches at once and leaves triggers as they are. From inside a clip event it raises serial_,
// which makes the running Update stop. On failure the current state simply goes on.
bool Animator::Play(Name state) {
    const int index = EnsureReady() ? ready_->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + gameObject().name + "' has no state '" + state.Str() + "'");
        return false;
    }
    EnterState(index);
    return true;
}

Name Animator::GetCurrentState() const {
    if (!ready_ || state_ < 0) return Name();
    return ready_->states[static_cast<size_t>(state_)].id;
}

const std::string& Animator::GetCurrentStateName() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    if (!ready_ || state_ < 0) return kNone;
    return ready_->states[static_cast<size_t>(state_)].name;
}

float Animator::GetNormalizedTime() const {
    const double length = playback_.Length();
    // With a 2 second clip, 3 seconds in the state give 1.5. stateTime_ is never wrapped, unlike
    // the playback's own time.
    return static_cast<float>(length > 0 ? stateTime_ / length : stateTime_);
}

// The index must be valid in ready_->states. Time counts from this moment, so whatever the
// previous state overshot is not carried over.
void Animator::EnterState(int index) {
    ++serial_;
    const AnimatorState& s = ready_->states[static_cast<size_t>(index)];
    state_ = index;
    stateTime_ = 0;
    clipEnded_ = false;
    Engine& e = engine();
    clock_ = e.Clock().time;
    Trace& trace = e.GetTrace();
    if (trace.Enabled()) trace.Emit("anim_state", "object", gameObject().name, "state", s.name);
    playback_.Start(std::static_pointer_cast<AnimationClip>(s.clip.GetAsset()), *this, s.loop);
    // Shows the first pose now instead of one Update later. Events at time 0 are left to the first
    // Advance.
    playback_.Sample();
}

bool Animator::Holds(const AnimatorTransition& t) const {
    // The tolerance lets a clip that ends a rounding error short of 1 still meet exitTime 1. In a
    // looping state exitTime 2 means after two rounds.
    if (t.hasExitTime && GetNormalizedTime() + ClipPlayback::kTimeEpsilon < t.exitTime) {
        return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        // parameterIndex needs no check, since OnLoaded drops transitions whose parameters it
        // cannot find.
        const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
        const bool isFloat = ready_->parameters[static_cast<size_t>(c.parameterIndex)].kind ==
                             AnimatorParameterType::Float;
        const float number = isFloat ? v.number : static_cast<float>(v.integer);
        bool ok = false;
        switch (c.kind) {
            case AnimatorConditionMode::If:
                ok = v.integer != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v.integer == 0;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is truncated here but not for Greater: with 2.9, the integer 2 is
                // equal, while 3 is greater.
                ok = v.integer == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.integer != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Needs state_ >= 0: at -1 the second pass would take transitions from any state for those of the
// current one.
void Animator::CheckTransitions() {
    const std::vector<AnimatorTransition>& all = ready_->transitions;
    const AnimatorTransition* chosen = nullptr;
    // A transition from any state into the current one is skipped: taken, it
    // would restart that state on every frame while its condition holds.
    for (const AnimatorTransition& t : all) {
        if (t.fromState < 0 && t.toState != state_ && Holds(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        // There is no check on the target here, so a transition written from a state to itself
        // does restart it.
        for (const AnimatorTransition& t : all) {
            if (t.fromState == state_ && Holds(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return;
    // Only the winner's triggers are used up; one read by a transition that was not taken stays
    // set for a later Update.
    for (const AnimatorCondition& c : chosen->conditions) {
        if (ready_->parameters[static_cast<size_t>(c.parameterIndex)].kind ==
            AnimatorParameterType::Trigger) {
            values_[static_cast<size_t>(c.parameterIndex)].integer = 0;
        }
    }
    EnterState(chosen->toState);
}

void Animator::Update() {
    if (!EnsureReady() || state_ < 0) return;
    const double now = engine().Clock().time;
    // Measured from clock_, which OnEnable and EnterState also move, so a state entered by Play
    // counts only the time since that call.
    const double dt = now - clock_;
    clock_ = now;
    const AnimatorState& s = ready_->states[static_cast<size_t>(state_)];
    // Negative speeds count as 0: they freeze the state instead of playing it backwards. With dt
    // 0.1, speed 2 and state speed 0.5, the state moves on by 0.1.
    const double scaled = dt * std::max(0.0f, speed) * std::max(0.0f, s.speed);
    stateTime_ += scaled;
    // After the clip has ended only stateTime_ goes on, which lets exit times beyond 1 be reached.
    if (!clipEnded_) {
        const uint32_t serial = serial_;
        const ClipPlayback::Step step = playback_.Advance(scaled, serial_);
        // An event changed state or switched the animator off: that wins.
        if (step == ClipPlayback::Step::Interrupted || serial != serial_) return;
        // An event can also remove the controller or assign the field directly, neither of which
        // raises serial_. The next Update then does the set-up.
        if (!ready_ || ready_.get() != controller.Get()) return;
        clipEnded_ = step == ClipPlayback::Step::Ended;
    }
    CheckTransitions();
}

}  // namespace eng
