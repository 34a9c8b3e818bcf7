/*
 * Launches pieces of the stick from a pool and switches each one off again after a fixed lifetime.
 * A reused piece has its pose, length, timer and motion reset before it goes.
 */
#include "game/runner/StickPart.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"

namespace longbar {

StickPart::StickPart() {
    // The timer finds the method by this name, so the text must match the one given to Invoke and
    // CancelInvoke.
    Bind("SelfDestruct", &StickPart::SelfDestruct);
}

void StickPart::Visit(eng::FieldVisitor& v) {
    PooledMonobehaviour::Visit(v);
    v.Field("rb", rb);
}

StickPart* StickPart::Create(const eng::Vec3& pos, float length, bool IsSplinter) {
    StickPart* piece = Get<StickPart>(true);
    if (!piece) return nullptr;
    eng::Transform& t = piece->transform();
    // A recycled piece comes back tumbled and still moving from its last
    // fall; it starts again lying as the template lies.
    t.SetRotation(transform().Rotation());
    t.SetPosition(pos);
    eng::Vec3 scale = t.LocalScale();
    // The piece is 2 long at scale 1, so a length of 3 needs a Y scale of 1.5.
    scale.y = length / 2;
    t.SetLocalScale(scale);
    // A timer left from an earlier use would otherwise end this one early.
    piece->CancelInvoke("SelfDestruct");
    piece->Invoke("SelfDestruct", kLifetime);
    if (eng::Rigidbody* body = piece->rb) {
        body->SetVelocity(eng::kVec3Zero);
        body->SetAngularVelocity(eng::kVec3Zero);
        if (IsSplinter) {
            // Set in both branches, since a reused piece may have last been the other kind.
            body->constraints = eng::RigidbodyConstraints::FreezeRotation;
            body->AddForce(-eng::kVec3Forward * kSplinterSpeed, eng::ForceMode::VelocityChange);
        } else {
            body->constraints = eng::RigidbodyConstraints::None;
        }
    }
    engine().GetTrace().Emit("piece", "x", pos.x, "y", pos.y, "z", pos.z, "length", length,
                             "splinter", IsSplinter);
    return piece;
}

void StickPart::SelfDestruct() {
    gameObject().SetActive(false);
}

}  // namespace longbar
