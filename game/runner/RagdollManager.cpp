/*
 * Switches limb bodies between being carried by their parents and moving under physics.
 * ActiveRagDoll sets the colliders and kinematic flags on every call, but Release and Gather run
 * only when the state flips. Release fills homes_ by index and Gather reads it back, so BodyParts
 * must keep its order in between.
 */
#include "game/runner/RagdollManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace longbar {

void RagdollManager::Visit(eng::FieldVisitor& v) {
    v.Field("BodyParts", BodyParts);
}

void RagdollManager::Start() {
    // active_ is already false here, so this only sets the flags and gathers nothing.
    ActiveRagDoll(false);
}

void RagdollManager::ActiveRagDoll(bool Active) {
    const bool changed = Active != active_;
    active_ = Active;
    std::vector<eng::Collider*> colliders;
    for (auto& part : BodyParts) {
        if (!part) continue;
        colliders.clear();
        part->gameObject().GetComponents(colliders);
        for (eng::Collider* c : colliders) c->SetEnabled(Active);
        part->isKinematic = !Active;
    }
    // A repeated true must not release again: the detached limbs have no parent, so their velocity
    // would be zeroed in mid-fall.
    if (changed && Active) Release();
    if (changed && !Active) Gather();
    if (Active) engine().GetTrace().Emit("ragdoll", "parts", BodyParts.size());
}

void RagdollManager::Release() {
    homes_.resize(BodyParts.size());
    for (size_t i = 0; i < BodyParts.size(); ++i) {
        eng::Rigidbody* part = BodyParts[i];
        if (!part) continue;
        eng::Transform& t = part->transform();
        eng::Transform* home = t.Parent();
        const eng::Rigidbody* carrier =
            home ? home->gameObject().GetComponentInParent<eng::Rigidbody>() : nullptr;
        part->SetVelocity(carrier ? carrier->Velocity() : eng::Vec3(0));
        part->SetAngularVelocity(eng::Vec3(0));
        // A part without a parent keeps an empty entry, which Gather skips.
        if (!home) continue;
        homes_[i] = home;
        t.SetParent(nullptr, true);
    }
}

void RagdollManager::Gather() {
    for (size_t i = 0; i < homes_.size() && i < BodyParts.size(); ++i) {
        eng::Rigidbody* part = BodyParts[i];
        eng::Transform* home = homes_[i];
        if (part && home && !part->transform().Parent()) part->transform().SetParent(home, true);
    }
    homes_.clear();
}

}  // namespace longbar
