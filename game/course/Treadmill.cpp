/*
 * Scrolls a belt's texture by adding frame time times Speed to a running offset and writing it to
 * the first material of the renderer on the same object. Touching the belt only leaves a trace
 * entry.
 */
#include "game/course/Treadmill.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace longbar {

void Treadmill::Visit(eng::FieldVisitor& v) {
    v.Field("Speed", Speed);
}

void Treadmill::Awake() {
    eng::Renderer* renderer = gameObject().GetComponent<eng::Renderer>();
    if (!renderer) return;
    // GetMaterial swaps in the belt's own copy; keep a share of that copy.
    renderer->GetMaterial();
    TargetMat = std::static_pointer_cast<eng::Material>(renderer->Materials()[0].GetAsset());
}

void Treadmill::Update() {
    TileAmount += eng::Time::DeltaTime() * Speed;
    // With no renderer, Awake leaves TargetMat null; the offset then still grows but is written
    // nowhere. At Speed 1, a 0.02 second frame adds 0.02.
    if (TargetMat) TargetMat->SetMainTextureOffset({TileAmount, 0});
}

void Treadmill::OnCollisionEnter(const eng::Collision& collision) {
    auto& trace = engine().GetTrace();
    if (!trace.Enabled() || !collision.gameObject) return;
    trace.Emit("treadmill_contact", "object", gameObject().name, "other",
               collision.gameObject->name);
}

}  // namespace longbar
