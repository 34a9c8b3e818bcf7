/*
 * Plays a saw's break-up effect while switching the saw off, and measures how long a saw's cutting
 * edge is.
 */
#include "game/runner/Saw.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "services/pool/ParticlePool.h"

namespace longbar {

void Saw::Visit(eng::FieldVisitor& v) {
    v.Field("DestroyPs", DestroyPs);
}

void Saw::DestroySaw() {
    if (DestroyPs) DestroyPs->Play(transform().Position(), 1, true);
    engine().GetTrace().Emit("saw_destroyed", "name", gameObject().name);
    gameObject().SetActive(false);
}

float Saw::CutLengthOf(const eng::GameObject& saw) {
    // A mirrored object has a negative scale, so the absolute value keeps the length positive:
    // size 2 at scale -1.5 gives 3.
    if (const auto* box = saw.GetComponent<eng::BoxCollider>()) {
        // The collider follows the object's scale, so the edge that cuts does too.
        return box->Size().x * std::abs(saw.transform().LossyScale().x);
    }
    return 2 * saw.transform().LocalScale().x;
}

}  // namespace longbar
