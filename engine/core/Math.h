#pragma once
// Vectors, rotations and colours. World axes: +X right, +Y up, +Z forward
// (the running direction). Euler angles are in degrees and applied Z, then X,
// then Y, so that a yaw of +90 degrees turns +Z into +X.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each in [0, 1] unless authored otherwise (HDR glow colours).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

inline constexpr Vec3 kVec3Zero{0, 0, 0};
inline constexpr Vec3 kVec3One{1, 1, 1};
inline constexpr Vec3 kVec3Right{1, 0, 0};
inline constexpr Vec3 kVec3Up{0, 1, 0};
inline constexpr Vec3 kVec3Forward{0, 0, 1};

Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);  // degrees, each in [0, 360)
Quat QuatAngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up = kVec3Up);
// Turns `from` towards `to` by at most `maxDegrees`.
Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float QuatAngle(const Quat& a, const Quat& b);  // degrees

// Integer arithmetic that stops at the ends of int instead of wrapping: a
// wallet or a level number near the limit stays there.
inline int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
inline int SaturatingMulAdd(int a, int b, int c) {  // a * b + c
    const long long product = static_cast<long long>(a) * b;
    const long long clamped = std::clamp<long long>(product, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
    return SaturatingAdd(static_cast<int>(clamped), c);
}

// A float's bits, to tell a value apart from any other (a zero's sign, a
// NaN): what a cache keyed on a float compares, so that a hit gives the very
// result the value would.
inline uint32_t BitsOf(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (target - current <= maxDelta && current - target <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace eng
