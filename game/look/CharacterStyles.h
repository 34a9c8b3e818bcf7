#pragma once
// The nine characters of the shop as the box-limbed figure wears them: body
// build, outfit colours, hair and the accessory that tells each apart at a
// glance. The figure (RunnerFigure) and the shop portraits (CharacterPortraits)
// draw from the same table, so a character looks the same on the course, in
// the preview and on its button.
//
// "boy" and "motorcyclist" wear the outfit material where the others wear
// their own shirt colour: their figure reads the outfit from the second
// material slot, where CharacterLook puts it for them.

#include <array>
#include <string_view>

#include "engine/core/Math.h"

namespace longbar {

struct CharacterStyle {
    enum class Hair { Short, Long, None };
    enum class Hat {
        None,
        Cap,
        Helmet,
        ChefHat,
        KnightHelm,
        SpaceHelmet,
        Tricorn,
        WizardHat,
        Antenna
    };
    enum class Extra { None, Backpack, Beard, EyePatch, Skirt, Belly };

    std::string_view mesh;
    // Alpha 0: the outfit material's colour.
    eng::Color shirt;
    eng::Color pants;
    eng::Color shoe;
    eng::Color hairColor;
    // Alpha 0: the skin material's colour.
    eng::Color skin;
    eng::Color accent;
    eng::Color accent2;
    Hair hair = Hair::Short;
    Hat hat = Hat::None;
    Extra extra = Extra::None;
    float bulk = 1;    // width and depth of body and limbs
    float height = 1;  // the whole figure, about its feet
};

class CharacterStyles {
  public:
    static const std::array<CharacterStyle, 9>& All();
    // The style of `mesh`; the first ("boy") for an unknown name.
    static const CharacterStyle& Of(std::string_view mesh);
};

}  // namespace longbar
