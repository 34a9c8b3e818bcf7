/*
 * Passes each trigger entry on to the authored CollisionEnter list, with this object as the owner
 * its errors name.
 */
#include "game/course/CollidersMassager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"

namespace longbar {

void CollidersMassager::Visit(eng::FieldVisitor& v) {
    v.Field("CollisionEnter", CollisionEnter);
}

void CollidersMassager::OnTriggerEnter(eng::Collider& other) {
    // Emitted before the call, so the relay's event precedes those its listeners emit.
    engine().GetTrace().Emit("relay", "object", gameObject().name, "other", other.gameObject().name,
                             "listeners", CollisionEnter.listeners.size());
    CollisionEnter.Invoke(other, gameObject());
}

}  // namespace longbar
