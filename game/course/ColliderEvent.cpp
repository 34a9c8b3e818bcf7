/*
 * Delivers a collider to behaviours picked by name in scene data. Invoke walks the authored
 * listeners, finds the receivers among each target's components and lets ReceiveCollider look up
 * the bound handler. A broken entry is logged and the walk goes on.
 */
#include "game/course/ColliderEvent.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace longbar {

// Handlers are tried in binding order and the first match ends the search, so a second one bound
// to the same name is not reached.
bool ColliderReceiver::ReceiveCollider(eng::Name method, eng::Collider& other) {
    for (const auto& [name, handler] : handlers_) {
        if (name == method) {
            handler(other);
            return true;
        }
    }
    return false;
}

void ColliderEvent::Invoke(eng::Collider& other, const eng::GameObject& owner) const {
    // A listener may change the list it was called from (or destroy its
    // sender): walk by index and copy each entry before calling.
    for (size_t i = 0; i < listeners.size(); ++i) {
        const ColliderListener entry = listeners[i];
        eng::GameObject* target = entry.target.Get();
        if (!target || target->IsDestroyed()) {
            eng::Log::Error("Relay " + owner.name + ": listener " + std::to_string(i) +
                            " is missing");
            continue;
        }
        // An entry with a target but no method counts as unset and is skipped without an error.
        if (entry.method.empty()) continue;
        const eng::Name method(entry.method);
        bool received = false;
        // Two receivers on one target both get the call. The count is read again on each pass
        // because a handler may change the component list.
        for (size_t c = 0; c < target->Components().size(); ++c) {
            auto* receiver = dynamic_cast<ColliderReceiver*>(target->Components()[c].get());
            if (receiver && receiver->ReceiveCollider(method, other)) received = true;
        }
        if (!received) {
            eng::Log::Error("Relay " + owner.name + ": nothing on " + target->name + " answers \"" +
                            entry.method + "\"");
        }
    }
}

}  // namespace longbar
