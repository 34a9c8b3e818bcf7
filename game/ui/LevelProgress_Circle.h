#pragma once
// A circular level indicator: the current and the next level's numbers and
// a ring that eases a tenth of the way to its target each frame. The first
// one created survives scene loads; a later one removes its own object.
// Nothing in the game drives it; a scene may place it.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace longbar {

// NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game call it by
class LevelProgress_Circle : public eng::Behaviour {
    LB_COMPONENT(LevelProgress_Circle)

  public:
    static inline eng::Ref<LevelProgress_Circle> instance;

    eng::Ref<eng::Image> fillImage;
    eng::Ref<eng::Text> num1_text;
    eng::Ref<eng::Text> num2_text;
    float perc_virtual = 0;
    bool isTestNum = false;
    int testLevel = 1;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void RefreshAll(int levelNum);
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game call it by
    void Fill_Change(float perc) { perc_virtual = perc; }
};

}  // namespace longbar
