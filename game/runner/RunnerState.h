#pragma once
// What the runner is doing, as traces and tests read it. The runner derives
// it from its run state (PlayerController::State):
//
//   Waiting     before the start tap
//   Running     on the ground, steered by the drag
//   Airborne    off the ground with the stick on no rail: a jump, a fall,
//               a stick dropped
//   OnRails     off the ground with the stick resting on at least one rail
//   PathLocked  carried along a fixed path, not steering
//   Finished    landed on the finish: the level is won
//   Dead        the level is lost
//
// Only Running, Airborne and OnRails are in play.

#include <string_view>

namespace longbar {

enum class RunnerState { Waiting, Running, Airborne, OnRails, PathLocked, Finished, Dead };

// The state's name as the trace writes it ("Waiting", "OnRails", ...).
std::string_view RunnerStateName(RunnerState state);

}  // namespace longbar
