#pragma once
// The camera rig that follows the runner. For now it only knows whom it
// follows, and stops when the runner dies; following and zoom join it later.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace longbar {

class PlayerController;

class CameraController : public eng::Behaviour {
    LB_COMPONENT(CameraController)

  public:
    static inline eng::Ref<CameraController> Instance;

    eng::Ref<PlayerController> FollowTarget;

    void Awake() override;
    void Start() override;
    void Disconnect();
};

}  // namespace longbar
