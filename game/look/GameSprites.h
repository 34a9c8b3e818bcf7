#pragma once
// The game's UI icons, drawn as vector sprites in the tint they are given:
//
//   "gem"         a cut stone: six points on two radii with a brighter table
//   "star"        a five-pointed star
//   "gear"        a toothed wheel with a hole, the settings button
//   "vibrate"     a phone between two pairs of buzz lines
//   "sound"       a speaker with two sound waves
//   "music"       two beamed notes
//   "retry"       an arrow bent round most of a circle
//   "skip"        two arrowheads against a bar
//   "play_ad"     a screen with a play arrow, the mark of a rewarded offer
//   "rainbow"     bands of colour in an arch (its own colours; the tint's
//                 alpha only)
//
// "vibrate_off", "sound_off" and "music_off" are the same icons struck
// through in red.

namespace eng::gl {
class SpriteRegistry;
}

namespace longbar {

void RegisterGameSprites(eng::gl::SpriteRegistry& sprites);

}  // namespace longbar
