#include "game/runner/FinishLander.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/course/FinishPart.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "services/audio/HyperAudioEvent.h"

namespace longbar {

namespace {

const eng::Name kDance("Dance");

// The win flow's entry point lands with the HUD; until UIManager has it, the
// trace still records the win with its multiplier.
template <class Ui>
void ShowWin(Ui& ui, int multiplier) {
    if constexpr (requires { ui.ShowWinPanel(multiplier); }) ui.ShowWinPanel(multiplier);
}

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
    runner.engine().GetTrace().Emit("finish_landing",
                                    {{"multiplier", multiplier}, {"tile", tile.gameObject().name}});
    if (UIManager* ui = UIManager::Instance) ShowWin(*ui, multiplier);
    runner.DropStick(false);
    runner.IsDead = true;
    return multiplier;
}

}  // namespace longbar
