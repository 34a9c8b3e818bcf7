/*
 * Keeps one RenderSettings per engine in an engine extension. The first one to wake claims the
 * slot; Find looks it up, and Current makes one if Find comes back empty.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
// The engine's settings in use. A Ref, because the object holding them can be
// destroyed while the engine lives on.
struct SettingsSlot final : Extension {
    Ref<RenderSettings> current;
};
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
    // A later one that wakes while the first is in use leaves it in place.
    if (!Find(engine())) engine().Ext<SettingsSlot>().current = this;
}

RenderSettings* RenderSettings::Find() {
    const Engine* e = Engine::CurrentOrNull();
    return e ? Find(*e) : nullptr;
}

RenderSettings* RenderSettings::Find(const Engine& engine) {
    const SettingsSlot* slot = engine.FindExt<SettingsSlot>();
    RenderSettings* s = slot ? slot->current.Get() : nullptr;
    // A destroyed holder counts as none, so Current can replace it.
    if (!s || s->gameObject().IsDestroyed()) return nullptr;
    return s;
}

RenderSettings& RenderSettings::Current() {
    Engine& e = Engine::Current();
    if (RenderSettings* s = Find(e)) return *s;
    GameObject* holder = e.CreateDetached("RenderSettings");
    auto* settings = holder->AddComponent<RenderSettings>();
    // Set before the holder goes live, so an Awake run from there finds the slot taken.
    e.Ext<SettingsSlot>().current = settings;
    e.MakeLive(*holder, e.PersistentScene());
    return *settings;
}

}  // namespace eng
