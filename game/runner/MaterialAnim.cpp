/*
 * Drives the alpha of one material's tint. Awake takes the renderer's first material and remembers
 * its starting colour; each later write goes through ForceAlpha, which keeps that red, green and
 * blue and replaces only the alpha. Start writes 0, whatever alpha the material held before.
 */
#include "game/runner/MaterialAnim.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"

namespace longbar {

namespace {
constexpr const char* kTintColor = "_TintColor";
}  // namespace

void MaterialAnim::Visit(eng::FieldVisitor& v) {
    v.Field("UpdateColor", UpdateColor);
    v.Field("Alpha", Alpha);
}

void MaterialAnim::Awake() {
    Anim = gameObject().GetComponent<eng::Animation>();
    if (eng::Renderer* renderer = gameObject().GetComponent<eng::Renderer>()) {
        if (!renderer->Materials().empty()) {
            mat = std::static_pointer_cast<eng::Material>(renderer->Materials()[0].GetAsset());
        }
    }
    if (mat) StartColor = mat->GetColor(kTintColor);
}

void MaterialAnim::Start() {
    ForceAlpha(0);
}

void MaterialAnim::Update() {
    if (UpdateColor) ForceAlpha(Alpha);
}

// Does nothing when Awake found no material, which covers an object without a renderer and one
// with an empty material list.
void MaterialAnim::ForceAlpha(float Amount) {
    if (!mat) return;
    mat->SetColor(kTintColor, {StartColor.r, StartColor.g, StartColor.b, Amount});
}

void MaterialAnim::Glow() {
    if (!Anim || Anim->IsPlaying()) return;
    Anim->Play(kGlowClip);
    engine().GetTrace().Emit("stick_glow");
}

}  // namespace longbar
