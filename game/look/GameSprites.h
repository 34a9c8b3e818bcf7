#pragma once
// The game's UI icons, drawn as vector sprites:
//
//   "gem"   a cut stone: six points on two radii with a brighter table
//   "star"  a five-pointed star

namespace eng::gl {
class SpriteRegistry;
}

namespace longbar {

void RegisterGameSprites(eng::gl::SpriteRegistry& sprites);

}  // namespace longbar
