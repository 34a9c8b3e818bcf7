/*
 * Flies a pooled gem icon between two screen points and pays its amount at the end. Create takes a
 * copy and sets up its flight, Update moves it each frame through Place, and the last frame hands
 * the callback its amount.
 */
#include "game/ui/Gem_UI.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace longbar {

void Gem_UI::Visit(eng::FieldVisitor& v) {
    PooledMonobehaviour::Visit(v);
    v.Field("MoveTime", MoveTime);
    v.Field("MoveCurve", MoveCurve);
}

Gem_UI* Gem_UI::Create(const eng::Vec3& start, const eng::Vec3& end, int amount,
                       std::function<void(int)> callback, eng::Transform* canvas) {
    Gem_UI* icon = Get<Gem_UI>(canvas, false);
    if (!icon) return nullptr;
    const eng::Canvas* root = canvas ? canvas->gameObject().GetComponent<eng::Canvas>() : nullptr;
    // Place divides by this scale, so it is kept above zero; at scale 2, pixel (600, 300) becomes
    // (300, 150).
    icon->canvasScale_ = root ? std::max(1e-6f, root->Scale()) : 1.0f;
    icon->transform().SetLocalScale({1, 1, 1});
    icon->StartPos = start;
    icon->EndPos = end;
    icon->Amount = amount;
    icon->CallBack = std::move(callback);
    // A reused copy still holds the time of its last flight and would arrive at once.
    icon->time = 0;
    icon->Place(start);
    return icon;
}

void Gem_UI::Place(const eng::Vec3& screen) {
    eng::RectTransform* rect = gameObject().GetComponent<eng::RectTransform>();
    if (!rect) return;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    rect->anchoredPosition = {screen.x / canvasScale_, screen.y / canvasScale_};
}

void Gem_UI::Update() {
    time += eng::Time::DeltaTime();
    const float t = MoveTime > 0 ? std::clamp(time / MoveTime, 0.0f, 1.0f) : 1.0f;
    // A curve that overshoots is held at the end points; arrival depends on t alone, whatever
    // value the curve ends on.
    const float blend = std::clamp(MoveCurve.Evaluate(t), 0.0f, 1.0f);
    Place(StartPos + (EndPos - StartPos) * blend);
    if (t < 1.0f) return;
    // Deactivated first: the pool takes the copy back, and a callback that
    // launches another icon cannot be handed this one still mid-payment.
    std::function<void(int)> pay = std::move(CallBack);
    CallBack = nullptr;
    gameObject().SetActive(false);
    if (pay) pay(Amount);
}

}  // namespace longbar
