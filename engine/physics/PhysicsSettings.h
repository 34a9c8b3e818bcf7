#pragma once
// Layer names, the layer collision matrix and gravity, read from a JSON file:
//   {"gravity": [0, -9.81, 0],
//    "layers": {"0": "Default", "8": "Ground", ...},
//    "ignore": [["Player", "Stick"], ...]}     // pairs of layers that never touch
// Every pair of layers collides unless listed under "ignore".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class PhysicsSettings {
  public:
    static constexpr const char* kDefaultPath = "assets/config/physics.json";

    PhysicsSettings();

    // The project's settings, which worlds use unless given others:
    // kDefaultPath, read once on first use relative to the working directory;
    // defaults if it is missing. Never changed afterwards: a world keeps its
    // own copy, so what one engine changes (gravity) no other engine sees.
    static const PhysicsSettings& Global();

    // Replaces these settings with the file's; false (with `error` set and
    // the settings untouched) if it cannot be read or is malformed.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    bool LoadJson(std::string_view text, std::string* error = nullptr);

    int NameToLayer(std::string_view name) const;
    const std::string& LayerName(int layer) const;
    void SetLayerName(int layer, std::string name);
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // The layers that `layer` collides with.
    uint32_t CollisionMask(int layer) const { return matrix_[static_cast<size_t>(layer & 31)]; }

    Vec3 gravity{0, -9.81f, 0};

  private:
    std::array<std::string, 32> names_;
    std::array<uint32_t, 32> matrix_;
};

}  // namespace eng
