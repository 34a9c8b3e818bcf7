/*
 * Reaches the transform, engine, tag and active state through the owning object, so gameObject_
 * must be set before these are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

Transform& Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_->ActiveInHierarchy();
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the engine is told, because ComponentEnabledChanged reads enabled_ to choose
    // between OnEnable and OnDisable.
    enabled_ = value;
    gameObject_->engine().ComponentEnabledChanged(*this);
}

}  // namespace eng
