#pragma once
// The game's own meshes, by the names its scene data uses:
//
//   "Saw"         a toothed disc of radius 0.5 in the XY plane, 0.1 thick
//   "Gem"         a cut stone 1 high
//   "FinishTile"  a unit tile (a box) whose top face shows its label ("X5")

#include "engine/render/gl/MeshBuilder.h"

namespace eng::gl {
class MeshRegistry;
}

namespace longbar {

class GameMeshes {
  public:
    static void Register(eng::gl::MeshRegistry& meshes);
    static eng::gl::MeshData Saw();
    static eng::gl::MeshData Gem();
};

}  // namespace longbar
