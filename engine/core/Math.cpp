/*
 * Converts between Euler degrees and quaternions, and builds, measures and limits rotations and
 * moves. QuatRotateTowards relies on QuatAngle for its step, and both stepping functions return
 * the exact target once it is within reach.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace eng {

Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kVec3Right);
    const Quat qy = glm::angleAxis(r.y, kVec3Up);
    const Quat qz = glm::angleAxis(r.z, kVec3Forward);
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::abs(sinX) < 0.9999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, y and z turn about the same axis, so z is set to 0 and y carries
        // both: (90, 30, 10) comes back as about (90, 20, 0).
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        // fmod keeps the sign, so -90 becomes 270 here.
        if (deg[i] < 0) deg[i] += 360.0f;
    }
    return deg;
}

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kVec3Forward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float QuatAngle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence abs; the cap stops rounding above 1 from making acos
    // return NaN.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = QuatAngle(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) return to;
    // With 90 degrees between them and a limit of 30, this goes a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters for a negative maxDistance, where equal points would otherwise divide
    // by zero.
    if (len <= maxDistance || len == 0) return target;
    return current + d / len * maxDistance;
}

}  // namespace eng
