#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
// A Ref empties itself when its engine goes, so a later engine never sees
// settings left over from an earlier one.
Ref<RenderSettings> gCurrent;
}  // namespace

void RenderSettings::Visit(FieldVisitor& v) {
    v.Field("ambientIntensity", ambientIntensity);
    v.Field("ambientLight", ambientLight);
    v.Field("fog", fog);
    v.Field("fogColor", fogColor);
    v.Field("fogMode", fogMode);
    v.Field("fogStartDistance", fogStartDistance);
    v.Field("fogEndDistance", fogEndDistance);
    v.Field("skybox", skybox);
}

void RenderSettings::Awake() {
    if (!Find()) gCurrent = this;
}

RenderSettings* RenderSettings::Find() {
    RenderSettings* s = gCurrent.Get();
    Engine* e = Engine::CurrentOrNull();
    if (!s || !e || &s->engine() != e || s->gameObject().IsDestroyed()) return nullptr;
    return s;
}

RenderSettings& RenderSettings::Current() {
    if (RenderSettings* s = Find()) return *s;
    Engine& e = Engine::Current();
    GameObject* holder = e.CreateDetached("RenderSettings");
    auto* settings = holder->AddComponent<RenderSettings>();
    gCurrent = settings;
    e.MakeLive(*holder, e.PersistentScene());
    return *settings;
}

}  // namespace eng
