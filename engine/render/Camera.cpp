#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"

namespace eng {

namespace {
// Refs, not raw pointers: a camera of a destroyed engine reads as empty.
std::vector<Ref<Camera>>& Registry() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
// Used only while no InputSystem knows the real surface; the same portrait
// reference size the Screen facade reports then.
int gScreenWidth = 1080;
int gScreenHeight = 1920;
}  // namespace

void Camera::Visit(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
}

void Camera::OnEnable() {
    auto& cams = Registry();
    std::erase_if(cams, [](const Ref<Camera>& r) { return !r; });
    cams.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    Engine* current = Engine::CurrentOrNull();
    for (const auto& r : Registry()) {
        Camera* c = r.Get();
        if (c && &c->engine() == current && c->IsActiveAndEnabled()) out.push_back(c);
    }
}

Camera* Camera::Main() {
    Engine* current = Engine::CurrentOrNull();
    Camera* first = nullptr;
    for (const auto& r : Registry()) {
        Camera* c = r.Get();
        if (!c || &c->engine() != current || !c->IsActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetScreenSize(int width, int height) {
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}
// Pointer positions and world-to-screen points must agree, so the input's
// idea of the screen wins whenever there is one.
int Camera::ScreenWidth() {
    return InputSystem::Current() ? Screen::Width() : gScreenWidth;
}
int Camera::ScreenHeight() {
    return InputSystem::Current() ? Screen::Height() : gScreenHeight;
}

float Camera::Aspect() const {
    return static_cast<float>(ScreenWidth()) / static_cast<float>(ScreenHeight());
}

Mat4 Camera::ViewMatrix() const {
    // The world is left-handed (+Z forward); OpenGL's eye space looks down
    // -Z. Mirroring Z after the inverse placement maps one onto the other.
    const Transform& t = transform();
    Mat4 placement = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    Mat4 mirror = glm::scale(Mat4(1), Vec3(1, 1, -1));
    return mirror * glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 eye = ViewMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix() * eye;
    float w = clip.w;
    // A point in the camera's plane has no projection; keep it finite.
    if (w > -1e-6f && w < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    Vec3 ndc = Vec3(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(ScreenWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(ScreenHeight()), -eye.z};
}

ScreenRay Camera::ScreenPointToRay(const Vec3& screen) const {
    Mat4 inv = glm::inverse(ViewProjection());
    float nx = screen.x / static_cast<float>(ScreenWidth()) * 2 - 1;
    float ny = screen.y / static_cast<float>(ScreenHeight()) * 2 - 1;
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
