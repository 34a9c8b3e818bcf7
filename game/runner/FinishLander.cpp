#include "game/runner/FinishLander.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "game/course/FinishPart.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "services/audio/HyperAudioEvent.h"

namespace longbar {

namespace {

const eng::Name kDance("Dance");

}  // namespace

FinishPart* FinishLander::TileOf(eng::Collider& tile) {
    return tile.gameObject().GetComponentInParent<FinishPart>();
}

int FinishLander::Land(PlayerController& runner, eng::Collider& tile) {
    runner.SpeedMultiplier = 0;
    if (runner.Finish_SF) runner.Finish_SF->PlayClip();
    int multiplier = 1;
    if (FinishPart* part = TileOf(tile)) {
        part->Glow();
        multiplier = part->Index;
    }
    if (runner.Anim) runner.Anim->Play(kDance);
    runner.engine().GetTrace().Emit("finish_landing", "multiplier", multiplier, "tile",
                                    tile.gameObject().name);
    if (UIManager* ui = UIManager::Instance) ui->ShowWinPanel(multiplier);
    runner.DropStick(false);
    runner.IsDead = true;
    return multiplier;
}

}  // namespace longbar
