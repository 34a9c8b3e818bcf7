#pragma once
// The shading kinds a material can name in its "shading" field, per engine.
// A kind is a lighting mode plus a pattern over the material colour; the
// engine registers the generic ones and a game adds its own (a noise with
// its own colours, say) under names of its choosing.
//
//   "Lit"            sun, sky ambient and a soft rim (the default)
//   "Unlit"          the colour as it is
//   "AdditiveGlow"   added onto what is behind, tinted by _TintColor when
//                    the material has one; fog fades it out
//   "Stripes"        lit, with diagonal bands (scrolled by the texture offset)
//   "Checker"        lit, with a checkerboard
//   "AnimatedNoise"  two layers of drifting noise, bright where they meet
//   "RainbowScroll"  unlit rainbow bands along the texture's v
//   "Metal"          lit, with a sharp highlight and the sky reflected
//   "HeatShimmer"    added glow that fades upwards from a box's base and
//                    wavers with rising noise: hot air over something
//
// A material naming an unknown kind is drawn lit, with one warning.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng::gl {

// The shader's modes and patterns; the values are the shader's own codes.
enum class ShadingMode { Lit = 0, Unlit = 1, Glow = 2, Noise = 3 };
enum class SurfacePattern { None = 0, Stripes = 1, Checker = 2, Rainbow = 3, Shimmer = 4 };

struct ShadingKind {
    ShadingMode mode = ShadingMode::Lit;
    SurfacePattern pattern = SurfacePattern::None;
    // Noise only: the calm colour, the bright one where the layers meet and
    // the glint added on the brightest spots; the material colour multiplies
    // the first two.
    Vec3 calm{0.3f, 0.3f, 0.3f};
    Vec3 bright{1, 1, 1};
    Vec3 glint{0, 0, 0};
    // Lit only: the strength of a sharp sun highlight and a sky reflection
    // (metal, cut stone); 0 is a matt surface.
    float shine = 0;
    // Lit only: how much of its own colour a surface shows whatever the
    // light, so a warning colour stays loud on a face turned from the sun.
    float emission = 0;
};

class ShadingRegistry final : public Extension {
  public:
    struct Entry {
        std::string name;
        ShadingKind kind;
    };
    // Where "Lit" is: the default, and what unknown names fall back to.
    static constexpr int kLit = 0;

    ShadingRegistry();
    static ShadingRegistry& Of(Engine& engine) { return engine.Ext<ShadingRegistry>(); }

    // A name registered again keeps its place and takes the new kind.
    void Register(std::string name, const ShadingKind& kind);
    // The index of `name`, or -1.
    int Find(std::string_view name) const;
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace eng::gl
