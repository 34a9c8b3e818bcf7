#pragma once
// The game's sounds, synthesized when their clips load (assets/audio/clips
// name them in their "generator" field). All are short, soft at the edges
// and deterministic.
//
//   land          a low thud
//   gem           a two-note chime
//   stick_pickup  a rising blip
//   saw_cut       a metallic buzz
//   rail_loop     a four-second grinding hum
//   lava          a sizzle with crackles
//   finish        a rising arpeggio
//   death_fall    a falling whistle
//   death_saw     a harsh crunch
//   death_lava    a hiss over a sinking tone
//   click         a short tick
//   win           a bell jingle

namespace eng {
class Engine;
class SoundRecipes;
}  // namespace eng

namespace longbar {

void RegisterGameSounds(eng::SoundRecipes& recipes);
// The same for the engine's recipes.
void RegisterGameSounds(eng::Engine& engine);

}  // namespace longbar
