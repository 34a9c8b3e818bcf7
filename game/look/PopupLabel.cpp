/*
 * Animates a label from its age: Show resets place, age and scale, then Update derives height and
 * size until the object deactivates itself.
 */
#include "game/look/PopupLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace longbar {

void PopupLabel::Visit(eng::FieldVisitor& v) {
    PooledMonobehaviour::Visit(v);
    v.Field("Duration", Duration);
    v.Field("Rise", Rise);
}

void PopupLabel::Awake() {
    label_ = gameObject().GetComponent<eng::MeshRenderer>();
    // Show and Update overwrite the local scale, so a reused copy multiplies from this one, not
    // its last shrunken size.
    scale_ = transform().LocalScale();
}

void PopupLabel::Show(const char* text, const eng::Vec3& at) {
    if (label_) label_->label = text;
    from_ = at;
    age_ = 0;
    transform().SetPosition(at);
    transform().SetLocalScale(scale_ * 0.3f);
}

void PopupLabel::Update() {
    age_ += eng::Time::DeltaTime();
    const float t = std::min(1.0f, age_ / std::max(Duration, 0.01f));
    // Out fast, then easing to a stop.
    const float climb = 1 - (1 - t) * (1 - t);
    transform().SetPosition(from_ + eng::Vec3(0, Rise * climb, 0));
    // Grows from 0.3 at t = 0, where Show left it, then falls from 1.25 at t = 0.2 to 0.53 at t =
    // 1.
    const float swell = t < 0.2f ? 0.3f + 0.7f * (t / 0.2f) * 1.25f : 1.25f - 0.9f * (t - 0.2f);
    transform().SetLocalScale(scale_ * std::max(0.05f, swell));
    if (t >= 1) gameObject().SetActive(false);
}

}  // namespace longbar
