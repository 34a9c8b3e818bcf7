#pragma once
// A directional light shining along its transform's +Z.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Light final : public Component {
    LB_COMPONENT(Light)

  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    void Visit(FieldVisitor& v) override;
    Vec3 Direction() const;
};

}  // namespace eng
