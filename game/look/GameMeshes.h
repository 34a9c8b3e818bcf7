#pragma once
// The game's own meshes, by the names its scene data uses:
//
//   "Saw"         a toothed disc of radius 0.5 in the XY plane, 0.1 thick: a
//                 warning-red body with a yellow ring, a bright steel cutting
//                 edge round it, a dark hub (coloured per vertex; the
//                 material colour multiplies it, so keep that white)
//   "Gem"         a cut stone 1 high
//   "Sparkle"     a star of three crossed thin blades, 1 across, for glints
//   "FinishTile"  a unit tile (a box) whose top face shows its label ("X5")
//   "Popup"       nothing but its label, on its top face (the "+N" over a pickup)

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
    static eng::gl::MeshData Sparkle();
};

}  // namespace longbar
