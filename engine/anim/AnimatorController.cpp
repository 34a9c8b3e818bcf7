/*
 * Turns a state machine's names and words into the indices and enum values that Animator reads
 * while running, and drops entries that do not resolve. Visit exposes the raw fields; OnLoaded
 * settles the rest in a fixed order: parameters, states, default state, transitions. That order
 * matters because erasing an entry shifts those after it, and transitions store indices into both
 * lists. The Find methods compare interned ids, so they work only on entries OnLoaded has been
 * through.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace eng {

namespace {

// The match is exact, including case; on failure out keeps its old value.
bool ParseType(std::string_view text, AnimatorParameterType& out) {
    if (text == "float") {
        out = AnimatorParameterType::Float;
    } else if (text == "int") {
        out = AnimatorParameterType::Int;
    } else if (text == "bool") {
        out = AnimatorParameterType::Bool;
    } else if (text == "trigger") {
        out = AnimatorParameterType::Trigger;
    } else {
        return false;
    }
    return true;
}

bool ParseMode(std::string_view text, AnimatorConditionMode& out) {
    if (text == "true") {
        out = AnimatorConditionMode::If;
    } else if (text == "false") {
        out = AnimatorConditionMode::IfNot;
    } else if (text == "greater") {
        out = AnimatorConditionMode::Greater;
    } else if (text == "less") {
        out = AnimatorConditionMode::Less;
    } else if (text == "equals") {
        out = AnimatorConditionMode::Equals;
    } else if (text == "notEqual") {
        out = AnimatorConditionMode::NotEqual;
    } else {
        return false;
    }
    return true;
}

// Keeps out pairs that Holds could not judge properly. Equals and NotEqual, for instance, read the
// integer part of a value, which SetFloat never writes.
bool ModeSuits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
                   mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
    }
    return false;
}

}  // namespace

// defaultIndex_ and errors_ are left out because OnLoaded derives them from these fields.
void AnimatorController::Visit(FieldVisitor& v) {
    v.Field("defaultState", defaultState);
    v.Field("parameters", parameters);
    v.Field("states", states);
    v.Field("transitions", transitions);
}

void AnimatorController::Error(std::string text) {
    text = "Animator controller " + (Path().empty() ? std::string("(made in code)") : Path()) +
           ": " + text;
    // Logged before the move, which leaves text unspecified.
    Log::Error(text);
    errors_.push_back(std::move(text));
}

// Returns the first match, or -1. The duplicate check in OnLoaded depends on it being the first.
int AnimatorController::FindState(Name name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].id == name) return static_cast<int>(i);
    }
    return -1;
}

// A linear scan that Animator's setters and getters repeat on each call, so its cost grows with
// the parameter list.
int AnimatorController::FindParameter(Name name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].id == name) return static_cast<int>(i);
    }
    return -1;
}

// Can be run again after the fields change: errors, ids and indices are all worked out afresh.
// Entries dropped earlier are gone from the lists, though.
void AnimatorController::OnLoaded() {
    errors_.clear();
    // The index moves on only when an entry is kept, as erasing pulls the next one into the same
    // place.
    for (size_t i = 0; i < parameters.size();) {
        AnimatorParameter& p = parameters[i];
        // Set before the duplicate check, which searches by id. For names A, B, A the third entry
        // finds index 0 instead of 2 and is dropped, so the first declaration wins.
        p.id = Name(p.name);
        if (p.name.empty() || !ParseType(p.type, p.kind)) {
            Error("parameter '" + p.name + "' has type '" + p.type +
                  "'; expected bool, float, int or trigger");
            parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (FindParameter(p.id) != static_cast<int>(i)) {
            Error("parameter '" + p.name + "' is declared twice");
            parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < states.size();) {
        AnimatorState& s = states[i];
        s.id = Name(s.name);
        if (s.name.empty() || FindState(s.id) != static_cast<int>(i)) {
            Error(s.name.empty() ? std::string("a state has no name")
                                 : "state '" + s.name + "' is declared twice");
            states.erase(states.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The first state that survived is the fallback. A default state that does not exist is
    // logged, and the machine still starts at index 0; -1 means there are no states.
    defaultIndex_ = states.empty() ? -1 : 0;
    if (!defaultState.empty()) {
        const int found = FindState(Name(defaultState));
        if (found < 0) {
            Error("default state '" + defaultState + "' does not exist");
        } else {
            defaultIndex_ = found;
        }
    }
    for (size_t i = 0; i < transitions.size();) {
        AnimatorTransition& t = transitions[i];
        const std::string label = "transition " + t.from + " -> " + t.to;
        bool ok = true;
        // Here -1 can mean any state or a name not found, which is why the check below compares
        // the text again.
        t.fromState = t.from == AnimatorTransition::kAnyState ? -1 : FindState(Name(t.from));
        t.toState = FindState(Name(t.to));
        if (t.from != AnimatorTransition::kAnyState && t.fromState < 0) {
            Error(label + ": no state '" + t.from + "'");
            ok = false;
        }
        if (t.toState < 0) {
            Error(label + ": no state '" + t.to + "'");
            ok = false;
        }
        // Goes on after a failure, so one load reports all of a transition's bad conditions.
        for (AnimatorCondition& c : t.conditions) {
            c.parameterIndex = FindParameter(Name(c.parameter));
            if (c.parameterIndex < 0) {
                Error(label + ": no parameter '" + c.parameter + "'");
                ok = false;
            } else if (!ParseMode(c.mode, c.kind) ||
                       !ModeSuits(c.kind, parameters[static_cast<size_t>(c.parameterIndex)].kind)) {
                Error(label + ": mode '" + c.mode + "' does not suit parameter '" + c.parameter +
                      "' of type " + parameters[static_cast<size_t>(c.parameterIndex)].type);
                ok = false;
            }
        }
        if (t.conditions.empty() && !t.hasExitTime) {
            // It would fire at once on every frame and the source state could
            // never be seen.
            Error(label + ": needs a condition or an exit time");
            ok = false;
        }
        // One bad condition drops the whole transition. Dropping just that condition would leave a
        // looser one that fires when it was not meant to.
        if (ok) {
            ++i;
        } else {
            transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace eng
