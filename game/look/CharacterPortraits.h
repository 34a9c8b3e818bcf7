#pragma once
// The shop's pictures, drawn as vector sprites by the game itself:
//
//   "portrait_<mesh>"  each character's head and shoulders in its colours,
//                      hair and headwear (CharacterStyles), on a disc
//   "lock"             a padlock on a dim card, for a locked character
//   "border_on"        the chosen character's frame: a gold rounded ring
//   "border_off"       any other character's frame: a quiet card
//   "buy_on"           the buy control when the wallet can pay: green
//   "buy_off"          the buy control when it cannot: grey
//
// Portraits and frames keep their own colours; the tint's alpha fades them.

namespace eng::gl {
class SpriteRegistry;
}

namespace longbar {

void RegisterCharacterPortraits(eng::gl::SpriteRegistry& sprites);

}  // namespace longbar
