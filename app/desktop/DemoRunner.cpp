/*
 * Each Update reads the pointer to set a sideways target, moves the runner on by the frame's time,
 * then works out pose, height, stick and sparks from how far along the course it is. Only the drag
 * state is kept here between frames, and the rest is derived afresh from the runner's position.
 */
#include "app/desktop/DemoRunner.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace longbar {

void DemoRunner::Update() {
    eng::Transform& t = bed.runner->transform();
    eng::Vec3 p = t.Position();
    if (auto* input = eng::InputSystem::Current()) {
        float x = input->PointerPosition().x / static_cast<float>(input->ScreenWidth());
        if (input->PointerWentDown()) {
            dragStart_ = x;
            xAtDragStart_ = desiredX_;
        }
        // The drag is relative to where it began, so a new press never makes the runner jump.
        // Dragging from 0.50 to 0.75 of the screen's width shifts the target by 0.25 * 8 = 2
        // units, within 2.5 either side.
        if (input->PointerHeld())
            desiredX_ = std::fmax(-2.5f, std::fmin(2.5f, xAtDragStart_ + (x - dragStart_) * 8));
        if (input->KeyWentDown(eng::Key::Space)) bed.trail->SetEmitting(!bed.trail->emitting);
    }
    float dt = eng::Time::DeltaTime();
    bool finished = p.z > bed.finishZ + 18;
    if (!finished) {
        p.z += ForwardSpd * dt;
        p.x = eng::MoveTowards(p.x, desiredX_, 6 * dt);
    }
    // Over a gap the course has no ground between z 25+58k and 49+58k.
    float local = std::fmod(p.z - 25, 58.0f);
    // The first test matters because fmod keeps a negative sign before z 25. At z 90, local is 65
    // - 58 = 7, a gap; at z 80 it is 55, ground.
    bool overGap = p.z > 25 && p.z < bed.finishZ && local >= 0 && local < 24;
    bed.body->poseState = finished ? "Dance" : (overGap ? "Hang" : "Run");
    // Hanging, the hands (and the stick in them) are above the head and the
    // stick rests on the rails.
    float stickY = overGap ? 2.15f : 1.3f;
    t.SetPosition({p.x, overGap ? 1.02f - stickY : 0.0f, p.z});
    bed.stick->transform().SetLocalPosition({0, stickY, 0.42f});
    bed.sparks->transform().SetLocalPosition({3.4f, stickY, 0.42f});
    // Acts only when the state changes, so the sparks are not started again on each frame of a
    // gap.
    if (overGap != bed.sparks->IsEmitting()) {
        if (overGap) {
            bed.sparks->Play();
        } else {
            bed.sparks->Stop();
        }
    }
    bed.FollowWithCamera({0, 0, p.z});
    if (p.z > bed.finishZ + 30) t.SetPosition({0, 0, 4});
}

}  // namespace longbar
