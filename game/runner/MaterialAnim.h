#pragma once
// The glow overlay the stick carries. The glow itself joins it later; the
// runner only moves it with the stick and lets it go when the stick drops.

#include "engine/core/Behaviour.h"

namespace longbar {

class MaterialAnim : public eng::Behaviour {
    LB_COMPONENT(MaterialAnim)
};

}  // namespace longbar
