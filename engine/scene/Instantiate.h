#pragma once
// Instantiate: a deep copy of an object tree.
//
// The copy has the original's names, tags, layers, active flags, local
// transforms and components with their authored fields (the Visit list of
// each type). References that point into the copied tree are remapped to the
// copies; references to anything outside stay as they are. Fields a type does
// not visit start at their defaults, as in a fresh component.
//
// Placement: without a parent the copy becomes a root of the active scene;
// with a parent it keeps the original's local placement under that parent and
// joins the parent's scene. The copy is live and awoken at once (execution
// order, then creation order), except under a template parent, where it
// becomes part of that template, and under a detached parent, where it goes
// live together with the parent.
//
// Component types are created through the registry of the engine's
// SceneContext; a component whose type is not registered cannot be copied and
// is left out with a logged error.

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
// The copy is placed at a world position and rotation (under `parent` if given).
GameObject* Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the matching component of the copy.
Component* InstantiateComponent(Component& original, Transform* parent = nullptr);
Component* InstantiateComponent(Component& original, const Vec3& position, const Quat& rotation,
                                Transform* parent = nullptr);

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T& component, Transform* parent = nullptr) {
    return static_cast<T*>(InstantiateComponent(component, parent));
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T& component, const Vec3& position,
                                                        const Quat& rotation,
                                                        Transform* parent = nullptr) {
    return static_cast<T*>(InstantiateComponent(component, position, rotation, parent));
}

// The copy alone, detached (neither live nor a template): the scene loader
// builds prefab instances with it and places them itself.
GameObject* CopyDetached(GameObject& original);

}  // namespace eng
