#pragma once
// A course built in code from render components only, for the render
// benchmark. It shows every piece the game draws in the look the game uses
// (the game's looks must be registered with the engine): platforms, rails,
// saws, the runner with its stick and glow, stick pickups of three sizes,
// gems, lava, the finish stair with its multipliers, props, fog and a sky
// per environment.

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"

namespace eng {
class Camera;
class GameObject;
class SkinnedMeshRenderer;
class TrailRenderer;
class ParticleSystem;
}  // namespace eng

namespace bench {

// The sceneries: two city looks and a cloudy one, in that order.
enum class CourseSky { City1 = 0, City2 = 1, Cloudy = 2 };

struct CourseOptions {
    int segments = 3;  // course segments between start and finish (about 80 pieces each)
    CourseSky sky = CourseSky::City1;
    bool props = true;
};

struct BenchCourse {
    eng::GameObject* runner = nullptr;
    eng::SkinnedMeshRenderer* body = nullptr;
    eng::GameObject* stick = nullptr;
    eng::TrailRenderer* trail = nullptr;
    eng::ParticleSystem* sparks = nullptr;
    eng::Camera* camera = nullptr;
    eng::GameObject* finish = nullptr;
    float finishZ = 0;
    int staticPieces = 0;

    // Builds the course into the engine's active scene and sets the render settings.
    static BenchCourse Build(eng::Engine& engine, const CourseOptions& options = {});
    // The sky material of an environment ("_SkyTop", "_SkyHorizon", "_SkyBottom", "_Clouds").
    static std::shared_ptr<eng::Material> SkyMaterial(CourseSky sky);
    static eng::Color FogColor(CourseSky sky);
    // Places the camera behind and above a point on the course, as the
    // following camera does.
    void FollowWithCamera(const eng::Vec3& target) const;
};

}  // namespace bench
