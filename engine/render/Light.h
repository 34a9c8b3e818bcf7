#pragma once
// A directional light shining along its transform's +Z.

#include <vector>
#include "engine/core/Component.h"

#include "engine/core/Math.h"

namespace eng {

class Light final : public Component {
    LB_COMPONENT(Light)

  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    ~Light() override;
    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    Vec3 Direction() const;
    // Every enabled light of `engine` (see RenderRegistry.h).
    static const std::vector<Light*>& Enabled(const Engine& engine);
    int& RenderSlot() { return renderSlot_; }

  private:
    int renderSlot_ = -1;
};

}  // namespace eng
