#pragma once
// The place in a panel where one of the display rig's displays is seen:
// while it is shown, the display's overlay camera draws into this
// element's rectangle on the screen; when it hides, the camera's rect
// collapses so that the display draws nowhere.

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace eng {
class Camera;
}

namespace longbar {

class RenderPackView : public eng::Behaviour {
    LB_COMPONENT(RenderPackView)

  public:
    // The display seen here, a RenderMode.
    int Mode = 1;

    void Visit(eng::FieldVisitor& v) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    eng::Camera* DisplayCamera() const;
};

}  // namespace longbar
