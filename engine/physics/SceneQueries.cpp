#include "engine/physics/SceneQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"

namespace eng {

namespace {

// Bullet traverses its trees in float; an "infinite" ray would lose all
// precision.
constexpr float kMaxQueryDistance = 1e5f;

const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& r) {
    return r.m_collisionObject;
}
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& r) {
    return r.m_hitCollisionObject;
}

// Keeps the nearest hit on a collider of the mask, skipping triggers unless
// asked; the same rule for rays (Base = ClosestRayResultCallback) and sweeps
// (Base = ClosestConvexResultCallback).
template <class Base, class Result>
struct QueryFilter final : Base {
    QueryFilter(const btVector3& from, const btVector3& to, uint32_t layerMask, bool withTriggers)
        : Base(from, to), mask(layerMask), triggers(withTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* p = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && (p->layerBits & mask) && (triggers || !p->trigger);
    }
    btScalar addSingleResult(Result& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(RecordOf(HitObject(r)), child);
        // A query that starts inside a collider does not hit it.
        if (!c || r.m_hitFraction <= 1e-6f || !(mask & (1u << (c->gameObject().Layer() & 31)))) {
            return this->m_closestHitFraction;
        }
        if (skipBoxes && dynamic_cast<const BoxCollider*>(c)) return this->m_closestHitFraction;
        hit = c;
        return Base::addSingleResult(r, normalInWorld);
    }
    uint32_t mask;
    bool triggers;
    bool skipBoxes = false;  // rays: boxes are cast exactly on their own
    Collider* hit = nullptr;
};

using RayFilter =
    QueryFilter<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepFilter =
    QueryFilter<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Bullet casts rays against boxes as shapes with a collision margin, whose
// edges are rounded: a ray a hair before a platform's far edge comes back
// with a tilted normal (a body that aligns itself with the ground under it
// would then tip into the gap), and near a corner it could miss. Rays
// therefore leave boxes to this exact test, by the slab method in the box's
// own space, which gives the face's point and normal.
bool ExactBoxHit(const BoxCollider& box, const Vec3& origin, const Vec3& end, float& fraction,
                 Vec3& normal) {
    const Mat4 toWorld = box.transform().LocalToWorldMatrix();
    const Mat4 toLocal = glm::inverse(toWorld);
    const Vec3 o = Vec3(toLocal * Vec4(origin, 1));
    const Vec3 d = Vec3(toLocal * Vec4(end, 1)) - o;
    const Vec3 lo = box.Center() - box.Size() * 0.5f;
    const Vec3 hi = box.Center() + box.Size() * 0.5f;
    float enter = 0, leave = 1;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside: Bullet's answer stands
    Vec3 local(0, 0, 0);
    local[axis] = side;
    normal = glm::normalize(Vec3(glm::transpose(toLocal) * Vec4(local, 0)));
    fraction = enter;
    return true;
}

// One walk of the broadphase for both halves of a ray: for each object whose
// bounds the ray crosses, the nearest exact hit on a box collider of the mask
// (a body's compound children included) is kept here, and every other shape
// goes to Bullet's own test for one object, which reports to `others`. The
// walk is set up as Bullet's own ray test sets it up, so `others` sees the
// same objects in the same order. It allocates nothing: rays are cast every
// frame.
struct RayPass final : btBroadphaseRayCallback {
    RayPass(const Vec3& from, const Vec3& to, uint32_t layerMask, bool withTriggers,
            RayFilter& rest)
        : origin(from), end(to), mask(layerMask), triggers(withTriggers), others(rest) {
        fromTrans.setIdentity();
        fromTrans.setOrigin(rest.m_rayFromWorld);
        toTrans.setIdentity();
        toTrans.setOrigin(rest.m_rayToWorld);
        btVector3 dir = rest.m_rayToWorld - rest.m_rayFromWorld;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(rest.m_rayToWorld - rest.m_rayFromWorld);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const auto* p = RecordOf(object);
        // Bullet's answer for a lone box would be thrown away (see
        // skipBoxes), so its cast is not made at all: most of what a ray
        // crosses on a course is boxes.
        BoxCollider* lone = p && p->collider ? dynamic_cast<BoxCollider*>(p->collider) : nullptr;
        if (!lone && others.needsCollision(object->getBroadphaseHandle())) {
            btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(),
                                            object->getWorldTransform(), others);
        }
        if (!p || !(p->layerBits & mask)) return true;
        if (p->collider) {
            if (lone) Consider(*lone);
        } else if (p->body) {
            for (Collider* c : p->body->CompoundColliders()) {
                if (auto* box = dynamic_cast<BoxCollider*>(c)) Consider(*box);
            }
        }
        return true;
    }
    void Consider(BoxCollider& box) {
        if (box.IsTrigger() && !triggers) return;
        if (!(mask & (1u << (box.gameObject().Layer() & 31)))) return;
        float f = 0;
        Vec3 n;
        if (ExactBoxHit(box, origin, end, f, n) && f > 1e-6f && f < fraction) {
            fraction = f;
            normal = n;
            hit = &box;
        }
    }
    Vec3 origin, end;
    uint32_t mask;
    bool triggers;
    RayFilter& others;
    btTransform fromTrans, toTrans;
    float fraction = 2;  // beyond the ray: no box hit yet
    Vec3 normal{0, 0, 0};
    Collider* hit = nullptr;
};

}  // namespace

SceneQueries::SceneQueries(btCollisionWorld& world, btBroadphaseInterface& broadphase)
    : world_(world), broadphase_(broadphase) {}

bool SceneQueries::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, TriggerQuery triggers, RaycastHit* hit) const {
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0)) return false;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 to = origin + direction / len * dist;
    RayFilter cb(ToBt(origin), ToBt(to), static_cast<uint32_t>(layerMask),
                 triggers == TriggerQuery::Include);
    // The GJK cast is exact on boxes, spheres and capsules; the default
    // sub-simplex cast tilts normals by a few thousandths.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.skipBoxes = true;
    RayPass boxes(origin, to, static_cast<uint32_t>(layerMask), triggers == TriggerQuery::Include,
                  cb);
    broadphase_.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, boxes);
    const bool other = cb.hasHit() && cb.hit;
    if (!other && !boxes.hit) return false;
    if (hit) {
        if (boxes.hit && (!other || boxes.fraction <= cb.m_closestHitFraction)) {
            hit->point = origin + (to - origin) * boxes.fraction;
            hit->normal = SnapToAxis(boxes.normal);
            hit->distance = boxes.fraction * dist;
            hit->collider = boxes.hit;
        } else {
            hit->point = FromBt(cb.m_hitPointWorld);
            hit->normal = SnapToAxis(glm::normalize(FromBt(cb.m_hitNormalWorld)));
            hit->distance = cb.m_closestHitFraction * dist;
            hit->collider = cb.hit;
        }
        hit->rigidbody = hit->collider->AttachedRigidbody();
    }
    return true;
}

bool SceneQueries::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, int layerMask, TriggerQuery triggers,
                              RaycastHit* hit) const {
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 to = origin + direction / len * dist;
    btSphereShape sphere(radius);
    SweepFilter cb(ToBt(origin), ToBt(to), static_cast<uint32_t>(layerMask),
                   triggers == TriggerQuery::Include);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform end(btQuaternion::getIdentity(), ToBt(to));
    world_.convexSweepTest(&sphere, from, end, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = SnapToAxis(glm::normalize(FromBt(cb.m_hitNormalWorld)));
        hit->distance = cb.m_closestHitFraction * dist;
        hit->collider = cb.hit;
        hit->rigidbody = cb.hit->AttachedRigidbody();
    }
    return true;
}

}  // namespace eng
