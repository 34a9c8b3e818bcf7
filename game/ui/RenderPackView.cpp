/*
 * Copies this element's screen rectangle to a display camera on each late update, finding the
 * camera afresh through RenderPack::Instance and its Packs.
 */
#include "game/ui/RenderPackView.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/ui/RenderPack.h"

namespace longbar {

void RenderPackView::Visit(eng::FieldVisitor& v) {
    v.Field("Mode", Mode);
}

// Null when there is no rig, when Mode has no entry in Packs (4, None, has none) or when that pack
// is empty.
eng::Camera* RenderPackView::DisplayCamera() const {
    const RenderPack* rig = RenderPack::Instance;
    if (!rig) return nullptr;
    const auto it = rig->Packs.find(static_cast<RenderMode>(Mode));
    if (it == rig->Packs.end() || !it->second) return nullptr;
    return it->second->GetComponentInChildren<eng::Camera>(true);
}

void RenderPackView::LateUpdate() {
    eng::Camera* camera = DisplayCamera();
    const auto* area = gameObject().GetComponent<eng::RectTransform>();
    if (!camera || !area) return;
    const eng::Rect r = area->ScreenRect();
    const float w = static_cast<float>(eng::Camera::ScreenWidth());
    const float h = static_cast<float>(eng::Camera::ScreenHeight());
    // The camera takes fractions of the screen: on a 1000 wide screen, a left edge at 250 and a
    // width of 500 give 0.25 and 0.5.
    camera->rect = {r.min.x / w, r.min.y / h, r.Width() / w, r.Height() / h};
}

void RenderPackView::OnDisable() {
    if (eng::Camera* camera = DisplayCamera()) camera->rect = {0, 0, 0, 0};
}

}  // namespace longbar
