#pragma once
// The flying gem icon: a pooled screen-space copy that carries an amount of
// gems from where they were won to the wallet counter and pays it in on
// arrival, once.
//
// Positions are screen pixels (origin bottom-left). The copy sits under the
// level's canvas anchored at its bottom-left corner, so a pixel position
// becomes its anchored position divided by the canvas scale.

#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "services/pool/PooledMonobehaviour.h"

namespace eng {
class RectTransform;
}

namespace longbar {

// NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game call it by
class Gem_UI final : public PooledMonobehaviour {
    LB_COMPONENT(Gem_UI)

  public:
    float MoveTime = 0.6f;
    eng::AnimationCurve MoveCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);

    eng::Vec3 StartPos{0, 0, 0};
    eng::Vec3 EndPos{0, 0, 0};
    std::function<void(int)> CallBack;
    float time = 0;
    int Amount = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Update() override;

    // Called on the template: takes a copy from its pool, parented under
    // `canvas` with its transform kept, and sends it on its way.
    Gem_UI* Create(const eng::Vec3& start, const eng::Vec3& end, int amount,
                   std::function<void(int)> callback, eng::Transform* canvas);

  private:
    void Place(const eng::Vec3& screen);

    float canvasScale_ = 1;
};

}  // namespace longbar
