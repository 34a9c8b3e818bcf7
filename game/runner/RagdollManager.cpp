#include "game/runner/RagdollManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"

namespace longbar {

void RagdollManager::Visit(eng::FieldVisitor& v) {
    v.Field("BodyParts", BodyParts);
}

void RagdollManager::Start() {
    ActiveRagDoll(false);
}

void RagdollManager::ActiveRagDoll(bool Active) {
    active_ = Active;
    std::vector<eng::Collider*> colliders;
    for (auto& part : BodyParts) {
        if (!part) continue;
        colliders.clear();
        part->gameObject().GetComponents(colliders);
        for (eng::Collider* c : colliders) c->SetEnabled(Active);
        part->isKinematic = !Active;
    }
    if (Active) engine().GetTrace().Emit("ragdoll", "parts", BodyParts.size());
}

}  // namespace longbar
