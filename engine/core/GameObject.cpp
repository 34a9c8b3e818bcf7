/*
 * Applies changes to one node of the scene tree and hands effects beyond the node to the engine.
 * Activation and re-parenting work out the effective active state from the node's own flag and its
 * parent's, then call Engine::SetActiveInHierarchy only if it differs.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string objectName, bool live)
    : name(std::move(objectName)), engine_(&engine), live_(live) {
    // Stored directly, not through Attach, so ComponentAttached does not run for it and it takes
    // index 0.
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform_->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++engine_->treeStamp_;
    transform_->NotifyWatches();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_->Parent();
    // Under an inactive parent, SetActive(true) only records the flag, as the result stays false.
    const bool now = active && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) engine_->SetActiveInHierarchy(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    engine_->ComponentAttached(c);
}

void GameObject::OnParentChanged(Transform* oldParent) {
    ++engine_->treeStamp_;
    // Saved before SetSceneRecursive overwrites it, because RootChanged needs the scene the object
    // left.
    const int oldScene = scene_;
    if (Transform* parent = transform_->Parent()) {
        engine_->SetSceneRecursive(*this, parent->gameObject().scene_);
    }
    engine_->RootChanged(*this, oldParent == nullptr, oldScene);
    const Transform* parent = transform_->Parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) engine_->SetActiveInHierarchy(*this, now);
}

bool GameObject::CallNamed(Name message) {
    bool received = false;
    // Indexing with a fresh size check stays valid if a receiver adds components and the vector
    // reallocates.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->ReceiveNamed(message)) received = true;
    }
    return received;
}

}  // namespace eng
