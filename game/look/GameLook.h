#pragma once
// The game's looks, registered into an engine's drawing registries before
// its renderer draws: the meshes (GameMeshes), the runner figure
// (RunnerFigure), the UI icons (GameSprites) and the shading kinds below.
// The sounds, which the headless simulator needs too, are registered
// separately (GameSounds).
//
//   "Lava"  molten rock: the engine's drifting noise from a dark red to an
//           orange, with a yellow glint where it is hottest
//   "Gem"     a cut stone: lit, with a strong sun glint and the sky in its facets
//   "Hazard"  a saw's painted steel: shiny, and loud even in shade

namespace eng {
class Engine;
}

namespace longbar {

void RegisterGameLook(eng::Engine& engine);

}  // namespace longbar
