#pragma once
// Components and their lifecycle: the contract every engine and game
// component relies on.
//
//   Awake        once, when the component's object is first active in the
//                hierarchy: at creation if it is created active, otherwise at
//                its first activation. A scene's components are awoken in
//                execution order, then file order, after the whole scene is
//                built, so references between them are already set.
//   OnEnable     right after Awake, and each time the component is enabled or
//                its object becomes active in the hierarchy again.
//   Start        once, before the component's first FixedUpdate or Update,
//                while it is active and enabled.
//   FixedUpdate  each physics step (0.02 s of game time), before the step.
//   Update       each frame, after the frame's physics steps.
//   LateUpdate   each frame, after every Update, due call by name and routine.
//   OnDisable    when the component is disabled, its object or an ancestor is
//                deactivated, or just before OnDestroy.
//   OnDestroy    once, at the end of the frame in which Destroy was called, or
//                when its scene is unloaded. Only for components that were
//                awoken.
//   Contacts     OnCollision*/OnTrigger* after each physics step, to the
//                behaviours of both objects (and of the body's object for a
//                child collider); never to an inactive or disabled component.
//
// Inside any callback it is safe to create, destroy, activate or deactivate
// objects (also the component's own): destruction happens at the end of the
// frame, a component created during a pass first runs in the next pass.
// Inactive objects and disabled components get no per-frame calls.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace eng {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;

// Declares the type name a component is known by in scene files, and which
// per-frame passes the type takes: only those whose hook the type (or a base
// between it and Component) declares, so the frame skips the many components
// with no Update at no cost. Decided from the declarations at compile time,
// so an override that also calls its base hook still takes its pass.
#define LB_COMPONENT(Type)                                                                    \
  public:                                                                                     \
    static constexpr std::string_view kTypeName = #Type;                                      \
    std::string_view TypeName() const override {                                              \
        return kTypeName;                                                                     \
    }                                                                                         \
    uint8_t Passes() const override {                                                         \
        using Hook = void (::eng::Component::*)();                                            \
        return (std::is_same_v<decltype(&Type::FixedUpdate), Hook> ? 0 : kWantsFixedUpdate) | \
               (std::is_same_v<decltype(&Type::Update), Hook> ? 0 : kWantsUpdate) |           \
               (std::is_same_v<decltype(&Type::LateUpdate), Hook> ? 0 : kWantsLateUpdate);    \
    }

class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;

    virtual std::string_view TypeName() const = 0;
    // Lower runs first, across all component types; equal orders keep the
    // order of creation.
    virtual int ExecutionOrder() const { return 0; }
    virtual void Visit(FieldVisitor&) {}

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;

    // Lifecycle hooks (see above).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A call by name (animation events, messages); true if this component
    // has an operation of that name.
    virtual bool ReceiveNamed(Name /*name*/) { return false; }

    // Engine bookkeeping; not for game code.
    enum Want : uint8_t { kWantsFixedUpdate = 1, kWantsUpdate = 2, kWantsLateUpdate = 4 };
    // The passes of the type (LB_COMPONENT); every pass for a type without it.
    virtual uint8_t Passes() const { return kWantsFixedUpdate | kWantsUpdate | kWantsLateUpdate; }
    uint8_t Wants() const { return wants_; }
    bool Awoken() const { return awoken_; }
    bool Started() const { return started_; }
    uint64_t CreationSeq() const { return creationSeq_; }
    int Order() const { return order_; }

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    uint64_t creationSeq_ = 0;
    int order_ = 0;  // ExecutionOrder(), read once at Awake
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    uint8_t wants_ = 0;  // Passes(), read once when attached
};

}  // namespace eng
