#pragma once
// The settings panel. For now only the vibration switch that every haptic
// pulse obeys; the panel itself (gear, icons, toggle) joins it later.

#include "engine/core/Behaviour.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class Setting : public eng::Behaviour {
    LB_COMPONENT(Setting)

  public:
    static constexpr BoolKey VibrationKey = prefkeys::kVibrate;
    // The switch every pulse obeys: on until a Setting reads the saved one,
    // and kept across scenes. Each engine has its own; with none, it is on.
    static bool IsVibrating();
    static void SetVibrating(bool on);

    void Awake() override;

    // On exactly when the saved value is 1.
    static bool ReadVibrating();
};

}  // namespace longbar
