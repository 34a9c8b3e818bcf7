/*
 * Maps each runner state to the fixed text it is traced under.
 */
#include "game/runner/RunnerState.h"

namespace longbar {

std::string_view RunnerStateName(RunnerState state) {
    switch (state) {
        case RunnerState::Waiting:
            return "Waiting";
        case RunnerState::Running:
            return "Running";
        case RunnerState::Airborne:
            return "Airborne";
        case RunnerState::OnRails:
            return "OnRails";
        case RunnerState::PathLocked:
            return "PathLocked";
        case RunnerState::Finished:
            return "Finished";
        case RunnerState::Dead:
            return "Dead";
    }
    // Reached only by a value outside the enum. Without a default case, a compiler that checks
    // switches can point out a state added later.
    return "?";
}

}  // namespace longbar
