#pragma once
// A course built in code from render components only: the testbed for the
// renderer's tests, its benchmark and the desktop window before a real scene
// is loaded. It shows every piece the game draws in the look the game uses:
// platforms, rails, saws, the runner with its stick and glow, stick pickups
// of three sizes, gems, lava, the finish stair with its multipliers, props,
// fog and a sky per environment.

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"

namespace eng {
class Camera;
class SkinnedMeshRenderer;
class TrailRenderer;
class ParticleSystem;
}  // namespace eng

namespace eng::gl {

// The sceneries: two city looks and a cloudy one, in that order.
enum class TestbedSky { City1 = 0, City2 = 1, Cloudy = 2 };

struct TestbedOptions {
    int segments = 3;  // course segments between start and finish (about 80 pieces each)
    TestbedSky sky = TestbedSky::City1;
    bool props = true;
};

struct Testbed {
    GameObject* runner = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    GameObject* stick = nullptr;
    TrailRenderer* trail = nullptr;
    ParticleSystem* sparks = nullptr;
    Camera* camera = nullptr;
    GameObject* finish = nullptr;
    float finishZ = 0;
    int staticPieces = 0;

    // Builds the course into the engine's active scene and sets the render settings.
    static Testbed Build(Engine& engine, const TestbedOptions& options = {});
    // The sky material of an environment ("_SkyTop", "_SkyHorizon", "_SkyBottom", "_Clouds").
    static std::shared_ptr<Material> SkyMaterial(TestbedSky sky);
    static Color FogColor(TestbedSky sky);
    // Places the camera behind and above a point on the course, as the
    // following camera does.
    void FollowWithCamera(const Vec3& target) const;
};

}  // namespace eng::gl
