#include "game/look/RunnerFigure.h"

#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/PoseRegistry.h"
#include "game/runner/CharacterLook.h"

namespace longbar {

using eng::Color;
using eng::Mat4;
using eng::Vec3;
using eng::Vec4;
using eng::gl::Instance;

namespace {
bool Contains(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < word.size() && match; ++k) {
            match = std::tolower(static_cast<unsigned char>(text[i + k])) == word[k];
        }
        if (match) return true;
    }
    return false;
}

struct Angles {
    float hipL, hipR, kneeL, kneeR;              // degrees about X; + swings the limb forward
    float shoulderL, shoulderR, elbowL, elbowR;  // + raises the arm forward
    float spreadL, spreadR;                      // arm out to the side (about Z)
    float bob, lean, twist;
};

Angles PoseAngles(RunnerFigure::Pose pose, float t) {
    Angles a{};
    switch (pose) {
        case RunnerFigure::Pose::Run: {
            float s = std::sin(t * 2 * 3.1415926f * 1.9f);
            a.hipL = 42 * s;
            a.hipR = -42 * s;
            a.kneeL = -15 - 45 * std::max(0.0f, -s);
            a.kneeR = -15 - 45 * std::max(0.0f, s);
            // Both hands stay on the stick in front of the chest.
            a.shoulderL = a.shoulderR = 75 + 6 * s;
            a.elbowL = a.elbowR = 20;
            a.spreadL = a.spreadR = 18;
            a.bob = 0.05f * std::fabs(s);
            a.lean = 8;
            a.twist = 6 * s;
            break;
        }
        case RunnerFigure::Pose::Hang: {
            // Hanging from the stick overhead, legs swinging a little.
            float s = std::sin(t * 2 * 3.1415926f * 0.9f);
            a.shoulderL = a.shoulderR = 170;
            a.elbowL = a.elbowR = 5;
            a.spreadL = a.spreadR = 12;
            a.hipL = 18 + 12 * s;
            a.hipR = 10 - 12 * s;
            a.kneeL = a.kneeR = -25;
            a.bob = 0;
            break;
        }
        case RunnerFigure::Pose::Dance: {
            float s = std::sin(t * 2 * 3.1415926f * 1.6f);
            float c = std::cos(t * 2 * 3.1415926f * 1.6f);
            a.shoulderL = 150 + 25 * s;
            a.shoulderR = 150 - 25 * s;
            a.spreadL = a.spreadR = 35 + 15 * c;
            a.elbowL = a.elbowR = 25;
            a.hipL = 12 * s;
            a.hipR = -12 * s;
            a.kneeL = a.kneeR = -10 - 10 * std::fabs(c);
            a.bob = 0.08f * std::fabs(s);
            a.twist = 25 * s;
            break;
        }
        case RunnerFigure::Pose::Fall: {
            // Flailing: arms up and out, legs kicking.
            float s = std::sin(t * 2 * 3.1415926f * 3.0f);
            a.shoulderL = a.shoulderR = 150 + 20 * s;
            a.spreadL = a.spreadR = 55;
            a.elbowL = a.elbowR = 30;
            a.hipL = 30 * s;
            a.hipR = -30 * s;
            a.kneeL = a.kneeR = -40;
            break;
        }
        case RunnerFigure::Pose::Limp:
            a.shoulderL = 120;
            a.shoulderR = 60;
            a.spreadL = a.spreadR = 50;
            a.hipL = 35;
            a.hipR = -10;
            a.kneeL = -50;
            a.kneeR = -20;
            a.lean = 25;
            break;
        case RunnerFigure::Pose::Idle: {
            float s = std::sin(t * 2 * 3.1415926f * 0.5f);
            a.shoulderL = a.shoulderR = 70;
            a.elbowL = a.elbowR = 25;
            a.spreadL = a.spreadR = 18;
            a.bob = 0.01f * s;
            break;
        }
    }
    return a;
}

Vec4 V(const Color& c, float shade = 1) {
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

void Box(std::vector<Instance>& out, const Mat4& m, const Vec3& centre, const Vec3& size,
         const Vec4& color) {
    Mat4 box = glm::scale(glm::translate(m, centre), size);
    out.push_back({box, color, {0, 0, 1, 1}});
}

// A two-segment limb hanging down from `pivot`, swung about X by `swing`,
// spread about Z by `spread`, bent at the middle joint by `bend`.
void Limb(std::vector<Instance>& out, const Mat4& body, const Vec3& pivot, float swing,
          float spread, float bend, float upperLen, float lowerLen, float thick,
          const Vec4& upperColor, const Vec4& lowerColor, const Vec4& endColor, bool foot) {
    Mat4 m = glm::translate(body, pivot);
    m = glm::rotate(m, glm::radians(spread), Vec3(0, 0, 1));
    // Positive swing moves the limb's lower end towards +Z (forward).
    m = glm::rotate(m, glm::radians(-swing), Vec3(1, 0, 0));
    Box(out, m, {0, -upperLen * 0.5f, 0}, {thick, upperLen, thick}, upperColor);
    Mat4 j = glm::translate(m, {0, -upperLen, 0});
    j = glm::rotate(j, glm::radians(-bend), Vec3(1, 0, 0));
    Box(out, j, {0, -lowerLen * 0.5f, 0}, {thick * 0.9f, lowerLen, thick * 0.9f}, lowerColor);
    if (foot) {
        Box(out, j, {0, -lowerLen - 0.04f, 0.05f}, {thick * 1.05f, 0.09f, thick * 1.7f}, endColor);
    } else {
        Box(out, j, {0, -lowerLen - 0.05f, 0}, {thick * 1.1f, 0.11f, thick * 1.1f}, endColor);
    }
}

constexpr Color kDefaultSkin{1.0f, 0.8f, 0.64f, 1};

Color MainColorAt(const eng::Renderer& r, size_t slot, const Color& fallback) {
    const eng::Material* m = r.MaterialAt(slot);
    return m ? m->GetMainColor() : fallback;
}

// The pose the animator asks for; a disabled animator is the ragdoll's cue:
// the body goes limp.
RunnerFigure::Pose PoseOf(const eng::gl::FigureRequest& request, std::string_view fallback) {
    if (const eng::Animator* animator = request.animator) {
        return animator->IsActiveAndEnabled()
                   ? RunnerFigure::FromStateName(animator->GetCurrentStateName())
                   : RunnerFigure::Pose::Limp;
    }
    return RunnerFigure::FromStateName(fallback);
}
}  // namespace

void RunnerFigure::Register(eng::gl::PoseRegistry& poses) {
    poses.SetDefault([](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
        // CharacterLook hands these models their materials the other way
        // round, so that the outfit lands in the second slot for them.
        const bool swapped = CharacterLook::SwapsMaterials(request.mesh);
        Build(PoseOf(request, request.poseState), request.time, request.root,
              MainColorAt(request.renderer, swapped ? 1 : 0, Color{0.2f, 0.5f, 1, 1}),
              MainColorAt(request.renderer, swapped ? 0 : 1, kDefaultSkin), boxes);
    });
    poses.Register("Character",
                   [](const eng::gl::FigureRequest& request, std::vector<Instance>& boxes) {
                       Build(PoseOf(request, "Run"), request.time, request.root,
                             MainColorAt(request.renderer, 0, Color{}),
                             MainColorAt(request.renderer, 1, kDefaultSkin), boxes);
                   });
}

RunnerFigure::Pose RunnerFigure::FromStateName(std::string_view state) {
    if (Contains(state, "run")) return Pose::Run;
    if (Contains(state, "hang")) return Pose::Hang;
    if (Contains(state, "fall")) return Pose::Fall;
    if (Contains(state, "dance") || Contains(state, "win")) return Pose::Dance;
    if (Contains(state, "dead") || Contains(state, "ragdoll")) return Pose::Limp;
    return Pose::Idle;
}

void RunnerFigure::Build(Pose pose, float time, const Mat4& root, const Color& outfit,
                         const Color& skin, std::vector<Instance>& out) {
    Angles a = PoseAngles(pose, time);
    Vec4 shirt = V(outfit), pants = V(outfit, 0.55f), skinC = V(skin), shoe(0.15f, 0.15f, 0.18f, 1);
    Vec4 hair(0.25f, 0.16f, 0.1f, 1), eye(0.08f, 0.08f, 0.1f, 1);

    Mat4 body = glm::translate(root, {0, a.bob, 0});
    Mat4 hips = glm::rotate(glm::translate(body, {0, 0.92f, 0}), glm::radians(a.twist * 0.3f),
                            Vec3(0, 1, 0));
    Box(out, hips, {0, 0.02f, 0}, {0.36f, 0.16f, 0.22f}, pants);
    Limb(out, hips, {-0.1f, 0, 0}, a.hipL, 0, a.kneeL, 0.44f, 0.42f, 0.15f, pants, pants, shoe,
         true);
    Limb(out, hips, {0.1f, 0, 0}, a.hipR, 0, a.kneeR, 0.44f, 0.42f, 0.15f, pants, pants, shoe,
         true);

    Mat4 chest =
        glm::rotate(glm::translate(hips, {0, 0.08f, 0}), glm::radians(a.lean), Vec3(1, 0, 0));
    chest = glm::rotate(chest, glm::radians(a.twist), Vec3(0, 1, 0));
    Box(out, chest, {0, 0.28f, 0}, {0.42f, 0.54f, 0.25f}, shirt);
    // Arms: + spread on the left arm turns it outwards (towards -X).
    Limb(out, chest, {-0.27f, 0.5f, 0}, a.shoulderL, -a.spreadL, -a.elbowL, 0.32f, 0.3f, 0.12f,
         shirt, skinC, skinC, false);
    Limb(out, chest, {0.27f, 0.5f, 0}, a.shoulderR, a.spreadR, -a.elbowR, 0.32f, 0.3f, 0.12f, shirt,
         skinC, skinC, false);

    Mat4 head = glm::translate(chest, {0, 0.72f, 0});
    Box(out, head, {0, -0.12f, 0}, {0.12f, 0.1f, 0.12f}, skinC);  // neck
    Box(out, head, {0, 0.06f, 0}, {0.32f, 0.32f, 0.3f}, skinC);
    Box(out, head, {0, 0.22f, -0.02f}, {0.34f, 0.08f, 0.32f}, hair);
    Box(out, head, {0, 0.12f, -0.15f}, {0.34f, 0.2f, 0.06f}, hair);
    Box(out, head, {-0.07f, 0.08f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
    Box(out, head, {0.07f, 0.08f, 0.15f}, {0.05f, 0.06f, 0.02f}, eye);
}

}  // namespace longbar
