#include "game/course/FinishStep.h"

namespace longbar {

void FinishStep::Awake() {
    Instance = this;
}

}  // namespace longbar
