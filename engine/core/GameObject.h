#pragma once
// A node of the scene tree: a name, a tag, a layer, an active flag and an
// ordered list of components, the first of which is always its Transform.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Engine;

class GameObject final : public Object {
  public:
    std::string name;
    std::string tag = "Untagged";

    ~GameObject() override;

    // 0 to 31. Setting it tells the transform's watches (the physics sync).
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // The scene this object belongs to (a handle of Engine's scene table).
    int Scene() const { return scene_; }
    // Templates (prefab roots and their children) are never awoken and get
    // no callbacks; they are only copied by Instantiate.
    bool IsTemplate() const { return template_; }
    bool IsLive() const { return live_; }
    bool IsDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Takes ownership of a component built elsewhere (the scene loader).
    Component* AddComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Sends a call by name to every component of this object.
    bool CallNamed(Name message);

  private:
    int layer_ = 0;
    friend class Engine;
    friend class Transform;
    GameObject(Engine& engine, std::string objectName, bool live);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged(Transform* oldParent);

    Engine* engine_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int scene_ = 0;
    bool activeSelf_ = true;
    bool live_ = true;
    bool template_ = false;
    bool destroyed_ = false;
    bool activeInHierarchy_ = true;
    size_t slot_ = 0;  // index in the engine's object table
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_->Children()) {
        child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
RefKind RefKindOf() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return {false, "GameObject",
                [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; }};
    } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref<T> needs a GameObject or a Component");
        const char* typeName = "Component";
        if constexpr (requires { T::kTypeName; }) typeName = T::kTypeName.data();
        return {true, typeName, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
    }
}

}  // namespace eng
