#pragma once
// A perspective camera looking along its transform's +Z, with +X to the right
// of the picture and +Y up.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and
// y growing upwards, the same convention as pointer input. The screen size is
// the window's (or a test's) and is set by whoever owns the surface. The
// enabled cameras and the settable size are kept per engine.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Engine;

struct ScreenRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
    LB_COMPONENT(Camera)

  public:
    float fieldOfView = 60;  // vertical, degrees, on a surface of referenceAspect or wider
    // The narrowest width / height the picture is framed for. On a narrower
    // surface (a slim phone held upright) the horizontal field of view that
    // fieldOfView gives at this aspect is kept and the vertical one grows, so
    // such a screen sees as wide a world as the reference and a bit more of
    // it in height. On wider surfaces fieldOfView stays the vertical field.
    // 0 keeps the vertical field on every surface.
    float referenceAspect = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The part of the surface it draws into, as fractions of it: x, y of the
    // bottom-left corner, then width and height. The whole surface by default.
    Vec4 rect{0, 0, 1, 1};
    // Drawn after the screen widgets, into its rect over them and with no
    // sky: a 3D picture inside a panel. Such a camera is never the main one.
    bool overlay = false;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera" of the current engine (or of
    // `engine`), else the first enabled camera, else null.
    static Camera* Main();
    static Camera* Main(const Engine& engine);
    // Every enabled camera of the current engine, in the order they were enabled.
    static void AllCameras(std::vector<Camera*>& out);
    static void AllCameras(const Engine& engine, std::vector<Camera*>& out);

    // The drawing surface in pixels: the engine's InputSystem's screen when
    // there is one (eng::Screen), otherwise the engine's settable size
    // (default 1080 x 1920). The static forms mean the current engine.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    static int ScreenWidth(const Engine& engine);
    static int ScreenHeight(const Engine& engine);
    // The surface of this camera's own engine.
    int PixelWidth() const;
    int PixelHeight() const;
    // Of its rect on the surface.
    float Aspect() const;
    // The vertical field of view in degrees the projection uses on the
    // current surface: fieldOfView, or wider when the surface is narrower
    // than referenceAspect.
    float VerticalFieldOfView() const;

    // x, y in pixels; z is the distance in front of the camera along its view
    // direction in world units (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // z of `screen` is ignored; the ray starts on the near plane.
    ScreenRay ScreenPointToRay(const Vec3& screen) const;
    ScreenRay ScreenPointToRay(const Vec2& screen) const {
        return ScreenPointToRay(Vec3(screen, 0));
    }
    // A point at distance screen.z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;

    // For OpenGL: a right-handed eye space looking down -Z (the view matrix
    // mirrors Z, so triangles wound clockwise as seen from outside in world
    // space face the camera) and a -1..1 depth range.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // A world offset the picture is drawn from on top of the transform: a
    // shake that only the renderer sees. The transform, and with it every
    // projection above (input, UI placement, game logic), stays put.
    void SetShake(const Vec3& offset) { shake_ = offset; }
    const Vec3& Shake() const { return shake_; }
    // The view and projection the renderer draws with, shake included.
    Mat4 DrawViewProjection() const;

  private:
    Vec3 shake_{0, 0, 0};
};

}  // namespace eng
