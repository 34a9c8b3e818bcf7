#pragma once
// The analytics bootstrap: starts the progression-analytics client once per
// run (the client starts once however often it is asked).

#include "engine/core/Behaviour.h"

namespace longbar {

class MonetizationToolsManager final : public eng::Behaviour {
    LB_COMPONENT(MonetizationToolsManager)

  public:
    static inline eng::Ref<MonetizationToolsManager> Instance;

    void Awake() override;
    void Start() override;
};

}  // namespace longbar
