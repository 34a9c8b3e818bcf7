/*
 * Turns pointer events on a star into changes to the dialog's shared starCount, stored before the
 * recolour is asked for; a star with no dialog linked ignores them.
 */
#include "game/ui/RateUsStar.h"

#include "engine/core/GameObject.h"
#include "game/ui/RateUs.h"

namespace longbar {

void RateUsStar::Visit(eng::FieldVisitor& v) {
    v.Field("rateUs_script", rateUs_script);
    v.Field("starNum", starNum);
}

void RateUsStar::OnPointerEnter(const eng::PointerEvent&) {
    RateUs* dialog = rateUs_script;
    if (!dialog) return;
    dialog->starCount = starNum;
    dialog->RateStar_ChangeColor();
}

void RateUsStar::OnPointerExit(const eng::PointerEvent&) {
    if (RateUs* dialog = rateUs_script) dialog->RateStar_ChangeColor();
}

// Stores the count itself, so that Rate() doesn't depend on an earlier enter event.
void RateUsStar::OnPointerDown(const eng::PointerEvent&) {
    RateUs* dialog = rateUs_script;
    if (!dialog) return;
    dialog->starCount = starNum;
    dialog->RateStar_ChangeColor();
    dialog->Rate();
}

}  // namespace longbar
