#include "game/look/RunEffects.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "game/look/PopupLabel.h"
#include "services/pool/ParticlePool.h"
#include "services/pool/Pool.h"

namespace longbar {

void RunEffects::Visit(eng::FieldVisitor& v) {
    v.Field("Chips", Chips);
    v.Field("Glow", Glow);
    v.Field("Popup", Popup);
    v.Field("MeltBurst", MeltBurst);
    v.Field("Reward", Reward);
    v.Field("ShakeDuration", ShakeDuration);
    v.Field("ShakeStrength", ShakeStrength);
}

void RunEffects::Start() {
    // Copies made with the level, so the first cut or pickup of a run makes none.
    for (ParticlePool* effect : {Chips.Get(), Glow.Get(), Reward.Get()}) {
        if (effect) Pool::GetPool(*effect, 2);
    }
    // Lava melts both ends every tenth of a second; each copy goes back a
    // quarter second later while its drops and smoke live on.
    if (MeltBurst) Pool::GetPool(*MeltBurst, 6);
    if (Popup) Pool::GetPool(*Popup, 3);
}

void RunEffects::Trace(const char* name) {
    engine().GetTrace().Emit("effect", "name", name);
}

void RunEffects::Cut(const eng::Vec3& at) {
    if (Chips) Chips->Play(at, 1, true);
    Trace("chips");
    Shake();
}

void RunEffects::Pickup(const eng::Vec3& at, int count) {
    if (Glow) Glow->Play(at, 1, true);
    if (Popup) {
        if (auto* copy = Popup->Get<PopupLabel>(true)) {
            copy->Show(count >= 5 ? "+5" : count == 2 ? "+2" : "+1", at + eng::Vec3(0, 0.6f, 0));
        }
    }
    engine().GetTrace().Emit("effect", "name", "popup", "count", count);
}

void RunEffects::Land(const eng::Vec3& /*at*/) {
    Trace("dust_ring");
}

void RunEffects::Rails(bool riding) {
    engine().GetTrace().Emit("effect", "name", "sparks", "on", riding);
}

void RunEffects::Melt(const eng::Vec3& at) {
    if (MeltBurst) MeltBurst->Play(at, 1, true);
    Trace("melt");
}

void RunEffects::Stair(const eng::Vec3& at, int multiplier) {
    if (Reward) Reward->Play(at, 1, true);
    engine().GetTrace().Emit("effect", "name", "reward", "multiplier", multiplier);
}

void RunEffects::Shake() {
    shakeLeft_ = ShakeDuration;
    shakeClock_ = 0;
}

void RunEffects::LateUpdate() {
    if (shakeLeft_ <= 0) return;
    const float dt = eng::Time::DeltaTime();
    shakeLeft_ -= dt;
    shakeClock_ += dt;
    eng::Camera* camera = eng::Camera::Main(engine());
    if (!camera) return;
    if (shakeLeft_ <= 0) {
        camera->SetShake(eng::Vec3(0));
        return;
    }
    // Two unrelated wobbles per axis, dying away: reads as a jolt, not a sway.
    const float fade = shakeLeft_ / std::max(ShakeDuration, 1e-3f);
    const float a = ShakeStrength * fade * fade;
    const float t = shakeClock_;
    camera->SetShake({a * (std::sin(t * 71.0f) * 0.7f + std::sin(t * 43.0f) * 0.3f),
                      a * (std::sin(t * 59.0f + 1.3f) * 0.7f + std::sin(t * 37.0f) * 0.3f), 0});
}

void RunEffects::OnDisable() {
    if (shakeLeft_ <= 0) return;
    shakeLeft_ = 0;
    if (eng::Camera* camera = eng::Camera::Main(engine())) camera->SetShake(eng::Vec3(0));
}

}  // namespace longbar
