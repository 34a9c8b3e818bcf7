#pragma once
// Layer names, the layer collision matrix and gravity, read from a JSON file:
//   {"gravity": [0, -9.81, 0],
//    "layers": {"0": "Default", "8": "Ground", ...},
//    "ignore": [["Player", "Stick"], ...]}     // pairs of layers that never touch
// Every pair of layers collides unless listed under "ignore". The project's
// own file lives under the assets root, like every other asset; a world is
// always given its settings, so a missing or broken file is the caller's
// refusal, never a silent run with every layer touching every other.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class PhysicsSettings {
  public:
    // The project's file, relative to the assets root.
    static constexpr const char* kProjectFile = "config/physics.json";

    // Every layer unnamed but "Default", all of them colliding; gravity down.
    PhysicsSettings();

    // Replaces these settings with the file's; false (with `error` set and
    // the settings untouched) if it cannot be read or is malformed.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    // The project's settings: kProjectFile under `assetsRoot`. The error
    // names the file and what is wrong with it.
    bool LoadProject(const std::string& assetsRoot, std::string* error = nullptr);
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
