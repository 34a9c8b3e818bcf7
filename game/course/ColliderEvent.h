#pragma once
// An authored list of calls that take a collider: each entry names a target
// object and a method, bound by name as a button's click targets are. The
// behaviours on the target that answer collider calls (ColliderReceiver)
// get the call; one that binds
//     BindCollider("OnBtnHit", &SideBonus::OnBtnHit);
// is reached from scene data as {"target": {"ref": "Bonus"}, "method": "OnBtnHit"}.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
}

namespace longbar {

// Mixed into a behaviour whose operations a ColliderEvent may call.
class ColliderReceiver {
  public:
    virtual ~ColliderReceiver() = default;
    // Runs the operation bound to `method`; false when none is.
    bool ReceiveCollider(eng::Name method, eng::Collider& other);

  protected:
    // Bound in the constructor: components are built fresh for every copy
    // (Instantiate copies fields, not objects), so `this` stays right.
    template <class Self>
    void BindCollider(std::string_view name, void (Self::*method)(eng::Collider&)) {
        static_assert(std::is_base_of_v<ColliderReceiver, Self>);
        Self* self = static_cast<Self*>(this);
        handlers_.emplace_back(eng::Name(name),
                               [self, method](eng::Collider& other) { (self->*method)(other); });
    }

  private:
    std::vector<std::pair<eng::Name, std::function<void(eng::Collider&)>>> handlers_;
};

struct ColliderListener {
    eng::Ref<eng::GameObject> target;
    std::string method;

    void Visit(eng::FieldVisitor& v) {
        v.Field("target", target);
        v.Field("method", method);
    }
};

class ColliderEvent {
  public:
    std::vector<ColliderListener> listeners;

    void Visit(eng::FieldVisitor& v) { v.Field("listeners", listeners); }

    // Calls every listener in order with `other`. `owner` is named in the
    // error logged for a listener that is gone or answers nothing.
    void Invoke(eng::Collider& other, const eng::GameObject& owner) const;
};

}  // namespace longbar
