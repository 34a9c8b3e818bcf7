/*
 * Lets the wrapped player pump first, then, once the runner is finished or dead, either hands a
 * win to the control clicks or waits out the delay and calls NextLevel.
 */
#include "app/sim/LevelAdvance.h"

#include "app/sim/ControlClicks.h"

#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"

namespace longbar::sim {

void LevelAdvance::Pump(eng::InputSystem& system, double now) {
    player_.Pump(system, now);
    PlayerController* runner = PlayerController::Instance.Get();
    if (!runner) return;
    const RunnerState state = runner->State();
    if (state != RunnerState::Finished && state != RunnerState::Dead) return;
    if (state == RunnerState::Finished && clicks_ && engine_) {
        clicks_->Pump(*engine_, system, now);
        return;
    }
    // A different runner means another run has ended, so the wait and its single tap start afresh.
    if (ended_.Get() != runner) {
        ended_ = runner;
        endedAt_ = now;
        tapped_ = false;
    }
    if (tapped_ || now - endedAt_ < delay_) return;
    if (UIManager* ui = UIManager::Instance.Get()) {
        tapped_ = true;
        ++advances_;
        ui->NextLevel();
    }
}

}  // namespace longbar::sim
