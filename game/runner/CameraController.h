#pragma once
// The camera rig that follows the runner. It keeps to the platform's centre
// line while the runner stays within 1.1 x SideLimit of it, so ordinary
// steering does not sway the picture, and follows sideways beyond that.
// Zoom (stick longer than 10) and the rainbow framing are two bool
// parameters of the camera's animator; the framings themselves are assets.
// One camera controller per scene: a second one removes its camera.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
}

namespace longbar {

class PlayerController;

class CameraController : public eng::Behaviour {
    LB_COMPONENT(CameraController)

  public:
    static constexpr float kBandFactor = 1.1f;
    static constexpr float kZoomLength = 10;

    static inline eng::Ref<CameraController> Instance;

    // Authored.
    float LerpSpeed = 5;
    eng::Vec3 Offset{0, 9, -9};

    eng::Vec3 CurrentOffset{0, 9, -9};
    bool IsZoomed = false;
    bool RainbowMode = false;
    eng::Ref<PlayerController> FollowTarget;
    eng::Ref<eng::Animator> Anim;

    // After the runner, wherever the camera stands in the scene file: its
    // creation then finds PlayerController.Instance set, and each physics
    // step follows the position the runner has just moved to.
    int ExecutionOrder() const override { return 100; }
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void Disconnect();
    void GoRainbowMode(bool Active);
    void UpdateZoomAmount(float StickLength);

    // The X the camera aims at for a runner at `x` on a platform centred on
    // `basePoint`: the centre while strictly inside the band, else `x`.
    static float FollowX(float x, float basePoint, float sideLimit);

  private:
    bool duplicate_ = false;
};

}  // namespace longbar
