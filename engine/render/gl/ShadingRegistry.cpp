/*
 * Keeps the shading kinds in a flat list whose positions serve as handles. Entries are appended or
 * overwritten in place and never removed, so an index from Find stays good as more are registered.
 */
#include "engine/render/gl/ShadingRegistry.h"

namespace eng::gl {

ShadingRegistry::ShadingRegistry() {
    // Has to be registered first, since kLit is index 0.
    Register("Lit", {});
    Register("Unlit", {.mode = ShadingMode::Unlit});
    Register("AdditiveGlow", {.mode = ShadingMode::Glow});
    Register("Stripes", {.pattern = SurfacePattern::Stripes});
    Register("Checker", {.pattern = SurfacePattern::Checker});
    Register("AnimatedNoise", {.mode = ShadingMode::Noise});
    Register("RainbowScroll", {.mode = ShadingMode::Unlit, .pattern = SurfacePattern::Rainbow});
    Register("Metal", {.shine = 1});
    Register("HeatShimmer", {.mode = ShadingMode::Glow, .pattern = SurfacePattern::Shimmer});
}

void ShadingRegistry::Register(std::string name, const ShadingKind& kind) {
    for (Entry& e : entries_) {
        if (e.name == name) {
            // Replaced where it stands, so indices already looked up now mean the new kind.
            e.kind = kind;
            return;
        }
    }
    entries_.push_back({std::move(name), kind});
}

int ShadingRegistry::Find(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace eng::gl
