/*
 * Notes the time at each enable or SetTimer call, compares it with the clock on every update, and
 * switches its own object off when the duration is exceeded.
 */
#include "game/ui/ToastAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace longbar {

void ToastAnimation::Visit(eng::FieldVisitor& v) {
    v.Field("timeToast_duration", timeToast_duration);
}

void ToastAnimation::OnEnable() {
    SetTimer();
}

void ToastAnimation::SetTimer() {
    timeToast_start = eng::Time::Now();
}

void ToastAnimation::Update() {
    if (eng::Time::Now() - timeToast_start > timeToast_duration) ObjectDeactive();
}

void ToastAnimation::ObjectDeactive() {
    // Keeps a repeated call from tracing a second hide.
    if (!gameObject().ActiveSelf()) return;
    gameObject().SetActive(false);
    engine().GetTrace().Emit("toast_strip", "visible", false);
}

}  // namespace longbar
