#pragma once
// Behaviour: a component of game logic. Adds calls by name and routines to
// Component.
//
// Calls by name need the name bound once, usually in the constructor:
//     PlayerController() { Bind("FixPos", &PlayerController::FixPos); }
//     ...
//     Invoke("FixPos", StickFixDelay);
// The same bindings answer animation events and CallNamed.
//
// A pending call by name is kept (with its due time) while the object is
// inactive and runs even then; it is dropped when the behaviour is destroyed,
// its scene unloaded, or the call cancelled. Routines stop when the object is
// deactivated or destroyed; disabling only the behaviour does not stop them.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {

class Behaviour : public Component {
  public:
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    bool ReceiveNamed(Name name) override;
    // Runs a bound operation; logs an error when the name is not bound.
    void CallByName(Name name);
    bool HasMethod(Name name) const;

  protected:
    template <class Self>
    void Bind(std::string_view name, void (Self::*method)()) {
        static_assert(std::is_base_of_v<Behaviour, Self>);
        methods_.emplace_back(Name(name), static_cast<void (Behaviour::*)()>(method));
    }

  private:
    friend class Scheduler;
    Name Resolve(std::string_view method) const;
    std::vector<std::pair<Name, void (Behaviour::*)()>> methods_;
    int routineCount_ = 0;
};

}  // namespace eng
