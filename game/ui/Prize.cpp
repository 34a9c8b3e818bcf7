/*
 * Turns a press into one opened box. Click asks the panel for a pick and plays the clip, Open has
 * the panel draw the prize and launch the icons, and ResetBox readies the box for another round.
 */
#include "game/ui/Prize.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PrizePanel.h"

namespace longbar {

Prize::Prize() {
    Bind("Click", &Prize::Click);
    Bind("Open", &Prize::Open);
}

void Prize::Visit(eng::FieldVisitor& v) {
    v.Field("LocalPos", LocalPos);
    v.Field("GemAmount_txt", GemAmount_txt);
}

void Prize::Awake() {
    Anim = gameObject().GetComponent<eng::Animation>();
}

void Prize::OnEnable() {
    IsSelected = false;
}

void Prize::Click() {
    // Tested before SelectBox, which spends a pick: a second press on an open box must cost
    // nothing.
    if (IsSelected) return;
    PrizePanel* panel = PrizePanel::Instance;
    if (!panel || !panel->SelectBox()) return;
    IsSelected = true;
    if (eng::Animation* anim = Anim) {
        anim->Play("Prize_Open");
    } else {
        // With no animation there is no clip event to call Open, so it is called here.
        Open();
    }
}

void Prize::Open() {
    eng::Vec3 centre{0, 0, 0};
    if (const auto* rect = gameObject().GetComponent<eng::RectTransform>()) {
        const eng::Vec2 c = rect->ScreenRect().Center();
        centre = {c.x, c.y, 0};
    }
    std::vector<eng::Vec3> positions;
    positions.reserve(LocalPos.size());
    for (const eng::Vec3& offset : LocalPos) positions.push_back(centre + offset);
    PrizePanel* panel = PrizePanel::Instance;
    if (!panel) return;
    const int prize = panel->OpenPrize(positions);
    if (GemAmount_txt) GemAmount_txt->text = std::to_string(prize);
}

void Prize::ResetBox() {
    if (eng::Animation* anim = Anim) anim->Play("Prize_Idle");
    IsSelected = false;
}

}  // namespace longbar
