#pragma once
// The finish zone at the end of a level. Its position gives the level's length
// and, 40 units below it, the height under which a falling runner dies. The
// stair's tiles, rails and variants join it later.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace longbar {

class FinishStep : public eng::Behaviour {
    LB_COMPONENT(FinishStep)

  public:
    static inline eng::Ref<FinishStep> Instance;

    void Awake() override;
};

}  // namespace longbar
