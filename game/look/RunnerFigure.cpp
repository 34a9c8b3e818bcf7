#include "game/look/RunnerFigure.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/PoseRegistry.h"
#include "game/runner/CharacterLook.h"
#include "game/runner/LimbRig.h"

namespace longbar {

using eng::Color;
using eng::Mat4;
using eng::Vec3;
using eng::Vec4;
using eng::gl::Instance;
using Limb = RunnerPose::Limb;

namespace {

Vec4 V(const Color& c, float shade = 1) {
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

void Box(std::vector<Instance>& out, const Mat4& m, const Vec3& centre, const Vec3& size,
         const Vec4& color) {
    Mat4 box = glm::scale(glm::translate(m, centre), size);
    out.push_back({box, color, {0, 0, 1, 1}});
}

constexpr Color kDefaultSkin{1.0f, 0.8f, 0.64f, 1};

Color MainColorAt(const eng::Renderer& r, size_t slot, const Color& fallback) {
    const eng::Material* m = r.MaterialAt(slot);
    return m ? m->GetMainColor() : fallback;
}

// The limbs in the world: where the body's rig has their objects, else posed
// from the request.
RunnerPose::Frames LimbsOf(const eng::gl::FigureRequest& request, std::string_view fallback) {
    const auto* rig = request.renderer.gameObject().GetComponent<LimbRig>();
    RunnerPose::Frames limbs;
    RunnerPose::Frames posed;
    bool placed = false;
    for (size_t i = 0; i < limbs.size(); ++i) {
        if (const eng::Transform* t = rig ? rig->LimbAt(static_cast<Limb>(i)) : nullptr) {
            limbs[i] = t->LocalToWorldMatrix();
            continue;
        }
        if (!placed) {
            RunnerPose::Place(RunnerPose::Of(request.animator, fallback), request.time, posed);
            placed = true;
        }
        limbs[i] = request.root * posed[i];
    }
    return limbs;
}

}  // namespace

void RunnerFigure::Register(eng::gl::PoseRegistry& poses) {
    poses.SetDefault([](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
        // CharacterLook hands these models their materials the other way
        // round, so that the outfit lands in the second slot for them.
        const bool swapped = CharacterLook::SwapsMaterials(request.mesh);
        Build(LimbsOf(request, request.poseState),
              MainColorAt(request.renderer, swapped ? 1 : 0, Color{0.2f, 0.5f, 1, 1}),
              MainColorAt(request.renderer, swapped ? 0 : 1, kDefaultSkin), boxes);
    });
    poses.Register("Character",
                   [](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
                       Build(LimbsOf(request, "Run"), MainColorAt(request.renderer, 0, Color{}),
                             MainColorAt(request.renderer, 1, kDefaultSkin), boxes);
                   });
}

void RunnerFigure::Build(const RunnerPose::Frames& limbs, const Color& outfit, const Color& skin,
                         std::vector<Instance>& out) {
    const Vec4 shirt = V(outfit), pants = V(outfit, 0.55f), skinC = V(skin);
    const Vec4 shoe(0.15f, 0.15f, 0.18f, 1), hair(0.25f, 0.16f, 0.1f, 1),
        eye(0.08f, 0.08f, 0.1f, 1);
    auto plain = [&](Limb limb, const Vec4& color) {
        Box(out, limbs[static_cast<size_t>(limb)], Vec3(0), RunnerPose::Shape(limb).size, color);
    };
    // A hand or a shoe just past the lower end of the limb's box.
    auto end = [&](Limb limb, const Vec3& beyond, const Vec3& size, const Vec4& color) {
        const float half = RunnerPose::Shape(limb).size.y * 0.5f;
        Box(out, limbs[static_cast<size_t>(limb)], beyond - Vec3(0, half, 0), size, color);
    };

    plain(Limb::Hips, pants);
    for (auto [upper, lower] : {std::pair{Limb::UpperLegL, Limb::LowerLegL},
                                std::pair{Limb::UpperLegR, Limb::LowerLegR}}) {
        const float thick = RunnerPose::Shape(upper).size.x;
        plain(upper, pants);
        plain(lower, pants);
        end(lower, {0, -0.04f, 0.05f}, {thick * 1.05f, 0.09f, thick * 1.7f}, shoe);
    }
    plain(Limb::Chest, shirt);
    for (auto [upper, lower] : {std::pair{Limb::UpperArmL, Limb::LowerArmL},
                                std::pair{Limb::UpperArmR, Limb::LowerArmR}}) {
        const float thick = RunnerPose::Shape(upper).size.x;
        plain(upper, shirt);
        plain(lower, skinC);
        end(lower, {0, -0.05f, 0}, {thick * 1.1f, 0.11f, thick * 1.1f}, skinC);
    }
    const Mat4& head = limbs[static_cast<size_t>(Limb::Head)];
    Box(out, head, {0, -0.18f, 0}, {0.12f, 0.1f, 0.12f}, skinC);  // neck
    plain(Limb::Head, skinC);
    Box(out, head, {0, 0.16f, -0.02f}, {0.34f, 0.08f, 0.32f}, hair);
    Box(out, head, {0, 0.06f, -0.15f}, {0.34f, 0.2f, 0.06f}, hair);
    Box(out, head, {-0.07f, 0.02f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
    Box(out, head, {0.07f, 0.02f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
}

}  // namespace longbar
