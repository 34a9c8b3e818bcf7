/*
 * Labels the menu's dots with the level numbers of the current block and colours them as passed,
 * current or locked.
 */
#include "game/ui/MenuLevel.h"

#include "engine/core/GameObject.h"

#include <string>

namespace longbar {

void MenuLevel::Visit(eng::FieldVisitor& v) {
    v.Field("Levels_img", Levels_img);
    v.Field("Levels_txt", Levels_txt);
    v.Field("PassedlvlCol", PassedlvlCol);
    v.Field("CurrentlvlCol", CurrentlvlCol);
    v.Field("LockedLevelCol", LockedLevelCol);
}

void MenuLevel::SetLevelNum(int LvlNum) {
    const int n = static_cast<int>(Levels_img.size());
    if (n == 0) return;
    // p is the one-based place of the current dot: with five dots, level 7 gives 2 and level 10
    // gives 0, which becomes 5. Level 0 keeps 0, so no dot is current.
    int p = LvlNum % n;
    if (p == 0 && LvlNum > 1) p = n;
    // Towards zero, so level 0 is still the first block.
    const int block = (LvlNum - 1) / kBlock;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (k < Levels_txt.size()) {
            if (eng::Text* label = Levels_txt[k]) {
                label->text = std::to_string(static_cast<long long>(block) * kBlock + i + 1);
            }
        }
        eng::Image* dot = Levels_img[k];
        if (!dot) continue;
        dot->color = i < p - 1 ? PassedlvlCol : i == p - 1 ? CurrentlvlCol : LockedLevelCol;
    }
}

}  // namespace longbar
