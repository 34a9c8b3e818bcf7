#pragma once
// A piece cut off the stick, recycled through its pool. Its fall and timed
// return join it later.

#include "services/pool/PooledMonobehaviour.h"

namespace longbar {

class StickPart : public PooledMonobehaviour {
    LB_COMPONENT(StickPart)
};

}  // namespace longbar
