#pragma once
// The engine's built-in sounds, synthesized on demand by id. Clip assets name
// them in their "generator" field. All are short, soft at the edges and
// deterministic: the same id gives the same samples on every run.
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

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

class StockSounds {
  public:
    static std::span<const std::string_view> Ids();
    static bool Has(std::string_view id);
    // Replaces `out` with the sound's samples; false for an unknown id.
    static bool Synthesize(std::string_view id, int sampleRate, std::vector<float>& out);
    // The same samples, synthesized once per process and shared: every engine
    // a test suite or the simulator creates loads the same clips. Null for an
    // unknown id.
    static std::shared_ptr<const std::vector<float>> Shared(std::string_view id, int sampleRate);
};

}  // namespace eng
