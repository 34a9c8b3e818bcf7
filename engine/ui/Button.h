#pragma once
// A clickable control. A click (pointer pressed and released over it, or the
// simulator's click by path) while the button is interactable runs, in
// order, the authored targets in onClick and then the listeners added by
// code.
//
// An authored target is {target: object, method: "RetryBtn"}: a call by name
// sent to every component of the target object (GameObject::CallNamed), so
// game behaviours answer it with Bind("RetryBtn", &UIManager::RetryBtn). A
// target that is gone or answers nothing is logged as an error.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

struct ButtonTarget {
    Ref<GameObject> target;
    std::string method;

    void Visit(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("method", method);
    }
};

class Button final : public Component, public PointerClickReceiver {
    LB_COMPONENT(Button)

  public:
    bool interactable = true;
    std::vector<ButtonTarget> onClick;

    void Visit(FieldVisitor& v) override;
    // Tell the draw list (UiTree).
    void OnEnable() override;
    void OnDisable() override;

    // False when the button or an enclosing CanvasGroup is not interactable.
    bool IsInteractable() const;

    // Listeners run after the authored targets; the id removes one again.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();

    void OnPointerClick(const PointerEvent& e) override;
    // Runs the click's targets and listeners now, interactable or not.
    void Press();

  private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 0;
};

}  // namespace eng
