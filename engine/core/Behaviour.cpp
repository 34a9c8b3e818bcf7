/*
 * Turns a behaviour's delayed calls and routines into requests to the engine's scheduler, with the
 * behaviour passed along as their owner. Method texts are resolved to Names against the bindings
 * in methods_ when a call is requested, and CallByName and ReceiveNamed look the Name up again
 * when it is to run. A missing binding is therefore logged at run time, not when the call is
 * scheduled.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

// Calls by name come with the texts the behaviour bound, so they are found
// among its own bindings without touching the shared name table; only a name
// it never bound is interned (and its call reports the missing binding).
Name Behaviour::Resolve(std::string_view method) const {
    for (const auto& [name, bound] : methods_) {
        if (name.Str() == method) return name;
    }
    return Name(method);
}

void Behaviour::Invoke(std::string_view method, float delay) {
    Engine& e = engine();
    // The due time is absolute: a delay of 0.5 at clock time 10 is due at 10.5. The final 0 means
    // no repeat.
    e.Tasks().Invoke(*this, Resolve(method), e.Clock().time + delay, 0);
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
    Engine& e = engine();
    // A zero or negative rate makes the same request as Invoke.
    e.Tasks().Invoke(*this, Resolve(method), e.Clock().time + delay, rate > 0 ? rate : 0);
}

void Behaviour::CancelInvoke(std::string_view method) {
    // Empty text stops here, apart from the default Name that the overload without arguments
    // passes.
    if (method.empty()) return;
    engine().Tasks().CancelInvoke(*this, Resolve(method));
}

void Behaviour::CancelInvoke() {
    engine().Tasks().CancelInvoke(*this, Name());
}

bool Behaviour::IsInvoking(std::string_view method) const {
    return !method.empty() && engine().Tasks().IsInvoking(*this, Resolve(method));
}

bool Behaviour::IsInvoking() const {
    return engine().Tasks().IsInvoking(*this, Name());
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().ActiveInHierarchy() || !Awoken()) {
        Log::Error("no routine started on " + gameObject().name + ": the object is not active");
        // The caller gets a default handle, and the routine is dropped without being started.
        return {};
    }
    return engine().Tasks().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    engine().Tasks().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    engine().Tasks().StopAll(*this);
}

bool Behaviour::HasMethod(Name name) const {
    return std::any_of(methods_.begin(), methods_.end(),
                       [&](const auto& m) { return m.first == name; });
}

bool Behaviour::ReceiveNamed(Name name) {
    for (const auto& [bound, method] : methods_) {
        if (bound == name) {
            (this->*method)();
            // The first binding of a name wins. Returning at once also means the loop does not
            // touch methods_ after the method has run.
            return true;
        }
    }
    return false;
}

void Behaviour::CallByName(Name name) {
    if (!ReceiveNamed(name)) {
        Log::Error("delayed call " + std::string(TypeName()) + "." + name.Str() +
                   " has no bound method to run");
    }
}

}  // namespace eng
