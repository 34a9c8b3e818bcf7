/*
 * Runs the sparks for as long as a collision lasts and moves them to the first reported contact
 * point. When contact with a dead-end rail ends, it asks the runner to drop the stick.
 */
#include "game/runner/Rail.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "game/runner/PlayerController.h"

namespace longbar {

void Rail::Visit(eng::FieldVisitor& v) {
    v.Field("IsDeadEnd", IsDeadEnd);
    v.Field("SparkPs", SparkPs);
}

void Rail::OnCollisionEnter(const eng::Collision& collision) {
    if (SparkPs) SparkPs->Play(true);
    PlaceSparks(collision);
}

void Rail::OnCollisionStay(const eng::Collision& collision) {
    PlaceSparks(collision);
}

void Rail::OnCollisionExit(const eng::Collision& /*collision*/) {
    if (SparkPs) SparkPs->Stop(true);
    // Ordinary rails only stop their sparks.
    if (!IsDeadEnd) return;
    engine().GetTrace().Emit("dead_end", "rail", gameObject().name);
    if (PlayerController* runner = PlayerController::Instance) runner->DropStick(true);
}

void Rail::PlaceSparks(const eng::Collision& collision) {
    // Without contact points the sparks stay where they were last placed. With the rail at x 2, a
    // contact at (2.3, 1, 50) puts them at (2, 1, 50).
    if (!SparkPs || collision.contacts.empty()) return;
    const eng::Vec3& point = collision.contacts.front().point;
    // On the rail's centre line, where the stick slides over it.
    SparkPs->transform().SetPosition({transform().Position().x, point.y, point.z});
}

}  // namespace longbar
