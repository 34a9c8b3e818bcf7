/*
 * Answers a Player-tagged collider entering the trigger by telling the UI, hiding the model,
 * playing the burst and tracing the event, in that order. The UI, the model and the burst are
 * tested separately, so a scene without a UIManager still hides the chest.
 */
#include "game/course/Chest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/ui/UIManager.h"

namespace longbar {

void Chest::Visit(eng::FieldVisitor& v) {
    v.Field("Graphics", Graphics);
    v.Field("CollectPS", CollectPS);
}

void Chest::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (UIManager* ui = UIManager::Instance) ui->CollectChest();
    if (Graphics) Graphics->SetActive(false);
    if (CollectPS) CollectPS->Play(true);
    engine().GetTrace().Emit("chest", "object", gameObject().name);
}

}  // namespace longbar
