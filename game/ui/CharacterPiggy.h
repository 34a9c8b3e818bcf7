#pragma once
// The character progress panel, shown after each won level that is not a
// prize level: each showing adds 10 % towards the next character of a fixed
// order, with a fill animation. The showing that reaches 100 % presents the
// character and offers it for a rewarded ad; claimed or not, the saved
// position has already moved on. Owned characters of the order are skipped;
// with none left the panel is not shown and the game goes straight on.
//
// Saved progress changes only when the panel opens, before the fill runs,
// and it opens once per level scene: continue and a 5X reward that arrives
// late both lead here, and the win counts once.
//
// Trace: "piggy" {character, order, start, complete}; "piggy_skip" {order};
// "piggy_fill" {percent} when a fill ends; "piggy_claim" {character}.

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class CharacterPiggy : public eng::Behaviour {
    LB_COMPONENT(CharacterPiggy)

  public:
    static constexpr IntKey CURRENTCHARACTERINDEXKEY = prefkeys::kCurrentCharacter;
    static constexpr FloatKey CURRENTPERCENTKEY = prefkeys::kCurrentPercent;
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static constexpr float ProgressRate = 0.1f;

    std::vector<int> CharactersOrderList;
    eng::Ref<eng::Image> Char_img;
    eng::Ref<eng::Image> CharFillBar;
    eng::Ref<eng::Text> PercentText;
    eng::Ref<eng::Animation> HeadAnim;
    float FillDuration = 1;

    int CharacterOrderIndex = 0;
    int CurrentCharacter = 0;

    CharacterPiggy();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;

    void ActivatePanel();
    void ADbtn();
    void OnADFinished();
    void ClosePanel();
    eng::Routine FillCharacter(float StartValue);

  private:
    void ShowPercent(float value);

    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    eng::Ref<eng::Animation> Anim;
    bool opened_ = false;
};

}  // namespace longbar
