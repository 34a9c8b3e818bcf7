/*
 * Keeps each character's colours, build and accessories in one constant table and finds an entry
 * by its mesh name. Of walks the table that All hands out and falls back to its first entry, so a
 * lookup always yields a style. Nothing changes the table once it is built, so the returned
 * references can be kept and shared.
 */
#include "game/look/CharacterStyles.h"

namespace longbar {

namespace {

using eng::Color;
using Hair = CharacterStyle::Hair;
using Hat = CharacterStyle::Hat;
using Extra = CharacterStyle::Extra;

// The zero alpha is what marks a field as taken from the material; the black beside it carries no
// meaning. A colour of the table's own therefore needs a nonzero alpha, and each one below has 1.
constexpr Color kFromMaterial{0, 0, 0, 0};

}  // namespace

const std::array<CharacterStyle, 9>& CharacterStyles::All() {
    // Built on the first call, and only once even if threads race. Fields an entry leaves out take
    // the defaults of CharacterStyle: the pirate names no hair, bulk or height and gets short
    // hair, 1 and 1. The count is part of the return type, so a tenth character needs it changed
    // here and in the header, while a removed entry would leave one with an empty mesh at the end.
    static const std::array<CharacterStyle, 9> kStyles{{
        {.mesh = "boy",
         .shirt = kFromMaterial,
         .pants = {0.2f, 0.32f, 0.62f, 1},
         .shoe = {0.95f, 0.95f, 0.95f, 1},
         .hairColor = {0.3f, 0.18f, 0.1f, 1},
         .skin = kFromMaterial,
         .accent = {0.2f, 0.32f, 0.62f, 1},
         .accent2 = {1, 1, 1, 1},
         .hat = Hat::Cap},
        {.mesh = "girl",
         .shirt = {0.98f, 0.45f, 0.7f, 1},
         .pants = {0.55f, 0.25f, 0.7f, 1},
         .shoe = {0.85f, 0.2f, 0.45f, 1},
         .hairColor = {0.98f, 0.82f, 0.35f, 1},
         .skin = kFromMaterial,
         .accent = {0.55f, 0.25f, 0.7f, 1},
         .accent2 = {1, 1, 1, 1},
         .hair = Hair::Long,
         .extra = Extra::Skirt,
         .bulk = 0.88f,
         .height = 0.95f},
        {.mesh = "motorcyclist",
         .shirt = kFromMaterial,
         .pants = {0.12f, 0.12f, 0.14f, 1},
         .shoe = {0.08f, 0.08f, 0.08f, 1},
         .hairColor = {0.1f, 0.1f, 0.1f, 1},
         .skin = kFromMaterial,
         .accent = {0.1f, 0.1f, 0.12f, 1},
         .accent2 = {0.45f, 0.75f, 0.95f, 1},
         .hair = Hair::None,
         .hat = Hat::Helmet,
         .bulk = 1.15f},
        {.mesh = "chef",
         .shirt = {0.97f, 0.97f, 0.97f, 1},
         .pants = {0.25f, 0.25f, 0.28f, 1},
         .shoe = {0.15f, 0.15f, 0.15f, 1},
         .hairColor = {0.15f, 0.1f, 0.08f, 1},
         .skin = kFromMaterial,
         .accent = {1, 1, 1, 1},
         .accent2 = {0.9f, 0.2f, 0.2f, 1},
         .hat = Hat::ChefHat,
         .extra = Extra::Belly,
         .bulk = 1.2f},
        {.mesh = "knight",
         .shirt = {0.68f, 0.7f, 0.75f, 1},
         .pants = {0.5f, 0.52f, 0.58f, 1},
         .shoe = {0.4f, 0.42f, 0.46f, 1},
         .hairColor = {0.3f, 0.2f, 0.1f, 1},
         .skin = kFromMaterial,
         .accent = {0.75f, 0.77f, 0.82f, 1},
         .accent2 = {0.85f, 0.1f, 0.15f, 1},
         .hair = Hair::None,
         .hat = Hat::KnightHelm,
         .bulk = 1.1f,
         .height = 1.05f},
        {.mesh = "astronaut",
         .shirt = {0.95f, 0.95f, 0.97f, 1},
         .pants = {0.88f, 0.88f, 0.9f, 1},
         .shoe = {0.55f, 0.57f, 0.62f, 1},
         .hairColor = {0.3f, 0.2f, 0.1f, 1},
         .skin = kFromMaterial,
         .accent = {0.95f, 0.95f, 0.97f, 1},
         .accent2 = {0.95f, 0.6f, 0.1f, 1},
         .hair = Hair::None,
         .hat = Hat::SpaceHelmet,
         .extra = Extra::Backpack,
         .bulk = 1.2f},
        {.mesh = "pirate",
         .shirt = {0.9f, 0.88f, 0.8f, 1},
         .pants = {0.45f, 0.28f, 0.15f, 1},
         .shoe = {0.12f, 0.08f, 0.05f, 1},
         .hairColor = {0.1f, 0.07f, 0.05f, 1},
         .skin = kFromMaterial,
         .accent = {0.1f, 0.1f, 0.1f, 1},
         .accent2 = {0.85f, 0.15f, 0.15f, 1},
         .hat = Hat::Tricorn,
         .extra = Extra::EyePatch},
        {.mesh = "wizard",
         .shirt = {0.35f, 0.2f, 0.7f, 1},
         .pants = {0.28f, 0.15f, 0.58f, 1},
         .shoe = {0.2f, 0.12f, 0.35f, 1},
         .hairColor = {0.92f, 0.92f, 0.95f, 1},
         .skin = kFromMaterial,
         .accent = {0.35f, 0.2f, 0.7f, 1},
         .accent2 = {1, 0.85f, 0.2f, 1},
         .hat = Hat::WizardHat,
         .extra = Extra::Beard,
         .height = 1.1f},
        {.mesh = "robot",
         .shirt = {0.95f, 0.5f, 0.1f, 1},
         .pants = {0.55f, 0.58f, 0.62f, 1},
         .shoe = {0.3f, 0.32f, 0.36f, 1},
         .hairColor = {0.55f, 0.58f, 0.62f, 1},
         .skin = {0.7f, 0.73f, 0.78f, 1},
         .accent = {0.3f, 0.95f, 1, 1},
         .accent2 = {0.95f, 0.2f, 0.2f, 1},
         .hair = Hair::None,
         .hat = Hat::Antenna,
         .bulk = 1.1f},
    }};
    return kStyles;
}

const CharacterStyle& CharacterStyles::Of(std::string_view mesh) {
    for (const CharacterStyle& style : All()) {
        // The match is exact and case-sensitive: "Robot" misses "robot" and ends in the fallback.
        // With equal names the earlier entry would win.
        if (style.mesh == mesh) return style;
    }
    // Depends on "boy" staying first; another character moved to the front would become the look
    // of unknown names.
    return All()[0];
}

}  // namespace longbar
