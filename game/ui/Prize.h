#pragma once
// One prize box. A press opens it when the panel still has picks left; the
// opening clip's event (Open) sends the prize flying from the box's gem
// offsets (screen pixels from its centre) and shows it on the box.

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace longbar {

class Prize : public eng::Behaviour {
    LB_COMPONENT(Prize)

  public:
    std::vector<eng::Vec3> LocalPos;
    eng::Ref<eng::Text> GemAmount_txt;

    bool IsSelected = false;

    Prize();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    void Click();
    void Open();
    void ResetBox();

  private:
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    eng::Ref<eng::Animation> Anim;
};

}  // namespace longbar
