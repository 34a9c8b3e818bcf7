#pragma once
// The start menu's row of level dots. The numbers count blocks of five
// levels (levels 6 to 10 show 6-10), the highlighted dot counts the row's
// length, so the row is authored with five dots.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace longbar {

class MenuLevel : public eng::Behaviour {
    LB_COMPONENT(MenuLevel)

  public:
    static constexpr int kBlock = 5;

    std::vector<eng::Ref<eng::Image>> Levels_img;  // left to right
    std::vector<eng::Ref<eng::Text>> Levels_txt;   // the same order
    eng::Color PassedlvlCol{0.45f, 0.8f, 0.45f, 1};
    eng::Color CurrentlvlCol{1, 0.8f, 0.2f, 1};
    eng::Color LockedLevelCol{0.5f, 0.5f, 0.55f, 1};

    void Visit(eng::FieldVisitor& v) override;

    // `LvlNum` is the displayed level number.
    void SetLevelNum(int LvlNum);
};

}  // namespace longbar
