#pragma once
// A stick pickup on the course. The runner collects it through its trigger;
// a magnet can make it fly to the runner first.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace longbar {

class Stick final : public eng::Behaviour {
    LB_COMPONENT(Stick)

  public:
    eng::RoutineHandle CE;
    float Duration = 1;

    void GotoPlayer();
    bool IsFlying() const;
    void StopFlight();
    void OnDisable() override;

  private:
    eng::Routine Fly();
};

}  // namespace longbar
