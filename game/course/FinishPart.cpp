#include "game/course/FinishPart.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeRegistry.h"

namespace longbar {

namespace {
constexpr const char* kColor = "_Color";
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

void FinishPart::Visit(eng::FieldVisitor& v) {
    v.Field("Index", Index);
    v.Field("Duration", Duration);
    v.Field("Curve", Curve);
}

void FinishPart::Awake() {
    eng::Renderer* renderer = gameObject().GetComponent<eng::Renderer>();
    if (!renderer) renderer = gameObject().GetComponentInChildren<eng::Renderer>(true);
    if (!renderer) return;
    // GetMaterial swaps in the tile's own copy; keep a share of that copy.
    renderer->GetMaterial();
    Mat = std::static_pointer_cast<eng::Material>(renderer->Materials()[0].GetAsset());
    first_ = BlinkTile();
    firstReady_ = true;
}

void FinishPart::Glow() {
    engine().GetTrace().Emit("tile_blink", "index", Index, "object", gameObject().name);
    // A flash asked for during a flash starts over from the true base colour;
    // taken mid-flash, the base would be the lit colour and stay on the tile.
    if (blink_ && engine().Tasks().IsRunning(blink_)) {
        StopCoroutine(blink_);
        if (Mat) Mat->SetColor(kColor, base_);
    }
    blink_ = StartCoroutine(firstReady_ ? std::move(first_) : BlinkTile());
    firstReady_ = false;
}

eng::Routine FinishPart::BlinkTile() {
    // Keeps the material alive even if the renderer swaps it meanwhile.
    const std::shared_ptr<eng::Material> mat = Mat;
    if (!mat) co_return;
    const eng::Color base = mat->GetColor(kColor);
    base_ = base;
    float elapsed = 0;
    while (elapsed < Duration) {
        elapsed += eng::Time::DeltaTime();
        // The curve is authored freely; beyond [0, 1] it would overshoot
        // white or tint the tile darker than it was.
        const float blend = eng::Clamp01(Curve.Evaluate(elapsed));
        mat->SetColor(kColor, eng::Color::Lerp(base, kWhite, blend));
        co_await eng::WaitForEndOfFrame{};
    }
    mat->SetColor(kColor, base);
    engine().GetTrace().Emit("tile_blink_end", "index", Index);
}

void RegisterFinishTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<FinishPart>();
}

}  // namespace longbar
