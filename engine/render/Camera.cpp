#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"

namespace eng {

namespace {
// What the cameras keep per engine. Refs, not raw pointers: a camera whose
// object is gone reads as empty until the next enable sweeps it out.
struct CameraState final : Extension {
    std::vector<Ref<Camera>> enabled;
    // Used only while no InputSystem of the engine knows the real surface;
    // the same portrait reference size the Screen facade reports then.
    int width = InputSystem::kDefaultWidth;
    int height = InputSystem::kDefaultHeight;
};

const InputSystem* InputOf(const Engine& engine) {
    const InputSystem* input = InputSystem::Current();
    return input && &input->engine() == &engine ? input : nullptr;
}
}  // namespace

void Camera::Visit(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("referenceAspect", referenceAspect);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("rect", rect);
    v.Field("overlay", overlay);
}

void Camera::OnEnable() {
    auto& cams = engine().Ext<CameraState>().enabled;
    std::erase_if(cams, [](const Ref<Camera>& r) { return !r; });
    cams.emplace_back(this);
}

void Camera::OnDisable() {
    if (auto* state = engine().FindExt<CameraState>()) {
        std::erase_if(state->enabled,
                      [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
    }
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    if (const Engine* current = Engine::CurrentOrNull()) AllCameras(*current, out);
}

void Camera::AllCameras(const Engine& engine, std::vector<Camera*>& out) {
    const CameraState* state = engine.FindExt<CameraState>();
    if (!state) return;
    for (const auto& r : state->enabled) {
        Camera* c = r.Get();
        if (c && c->IsActiveAndEnabled()) out.push_back(c);
    }
}

Camera* Camera::Main() {
    const Engine* current = Engine::CurrentOrNull();
    return current ? Main(*current) : nullptr;
}

Camera* Camera::Main(const Engine& engine) {
    const CameraState* state = engine.FindExt<CameraState>();
    if (!state) return nullptr;
    Camera* first = nullptr;
    for (const auto& r : state->enabled) {
        Camera* c = r.Get();
        if (!c || !c->IsActiveAndEnabled() || c->overlay) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetScreenSize(int width, int height) {
    CameraState& state = Engine::Current().Ext<CameraState>();
    state.width = std::max(1, width);
    state.height = std::max(1, height);
}

// Pointer positions and world-to-screen points must agree, so the input's
// idea of the screen wins whenever the engine has one.
int Camera::ScreenWidth(const Engine& engine) {
    if (const InputSystem* input = InputOf(engine)) return input->ScreenWidth();
    const CameraState* state = engine.FindExt<CameraState>();
    return state ? state->width : InputSystem::kDefaultWidth;
}
int Camera::ScreenHeight(const Engine& engine) {
    if (const InputSystem* input = InputOf(engine)) return input->ScreenHeight();
    const CameraState* state = engine.FindExt<CameraState>();
    return state ? state->height : InputSystem::kDefaultHeight;
}
int Camera::ScreenWidth() {
    const Engine* current = Engine::CurrentOrNull();
    return current ? ScreenWidth(*current) : InputSystem::kDefaultWidth;
}
int Camera::ScreenHeight() {
    const Engine* current = Engine::CurrentOrNull();
    return current ? ScreenHeight(*current) : InputSystem::kDefaultHeight;
}
int Camera::PixelWidth() const {
    return ScreenWidth(engine());
}
int Camera::PixelHeight() const {
    return ScreenHeight(engine());
}

float Camera::Aspect() const {
    const float w = static_cast<float>(PixelWidth()) * rect.z;
    const float h = static_cast<float>(PixelHeight()) * rect.w;
    return w > 0 && h > 0 ? w / h : 1.0f;
}

float Camera::VerticalFieldOfView() const {
    const float aspect = Aspect();
    if (referenceAspect <= 0 || aspect >= referenceAspect) return fieldOfView;
    // Same half-width at unit depth as at the reference aspect:
    // tan(v / 2) * aspect = tan(fieldOfView / 2) * referenceAspect.
    const float halfTan = std::tan(glm::radians(fieldOfView) / 2) * referenceAspect / aspect;
    // Short of a straight angle, so a sliver of a surface still projects.
    return std::min(glm::degrees(2 * std::atan(halfTan)), 170.0f);
}

Mat4 Camera::ViewMatrix() const {
    // The world is left-handed (+Z forward); OpenGL's eye space looks down
    // -Z. Mirroring Z after the inverse placement maps one onto the other.
    const Transform& t = transform();
    Mat4 placement = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    Mat4 mirror = glm::scale(Mat4(1), Vec3(1, 1, -1));
    return mirror * glm::inverse(placement);
}

Mat4 Camera::DrawViewProjection() const {
    return ViewProjection() * glm::translate(Mat4(1), -shake_);
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(VerticalFieldOfView()), Aspect(), nearClipPlane,
                            farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 eye = ViewMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix() * eye;
    float w = clip.w;
    // A point in the camera's plane has no projection; keep it finite.
    if (w > -1e-6f && w < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    Vec3 ndc = Vec3(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), -eye.z};
}

ScreenRay Camera::ScreenPointToRay(const Vec3& screen) const {
    Mat4 inv = glm::inverse(ViewProjection());
    float nx = screen.x / static_cast<float>(PixelWidth()) * 2 - 1;
    float ny = screen.y / static_cast<float>(PixelHeight()) * 2 - 1;
    Vec4 nearH = inv * Vec4(nx, ny, -1, 1);
    Vec4 farH = inv * Vec4(nx, ny, 1, 1);
    Vec3 nearP = Vec3(nearH) / nearH.w;
    Vec3 farP = Vec3(farH) / farH.w;
    return {nearP, glm::normalize(farP - nearP)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    ScreenRay ray = ScreenPointToRay(screen);
    // screen.z is measured along the view direction, not along the ray.
    float along = glm::dot(ray.direction, transform().Forward());
    Vec3 camPos = transform().Position();
    return camPos + ray.direction * (screen.z / (along > 1e-6f ? along : 1e-6f));
}

}  // namespace eng
