#include "game/runner/RailRide.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace longbar {

namespace {
// Whether `time` spent in a situation makes `steps` steps of length `step`:
// half a step of slack, so that summed step lengths still meet the count.
bool Reached(float time, int steps, float step) {
    return time >= static_cast<float>(steps) * step - step * 0.5f;
}
}  // namespace

RailRide::RailRide() {
    // Made once and reused: a step never allocates for its contacts.
    contacts_.reserve(8);
}

int RailRide::Gather(const eng::Collision& collision, int groundMask,
                     const eng::GameObject& stick) {
    int added = 0;
    for (const eng::ContactPoint& contact : collision.contacts) {
        if (!contact.thisCollider || &contact.thisCollider->gameObject() != &stick) continue;
        const eng::Collider* rail =
            contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!rail) continue;
        if ((1 << rail->gameObject().Layer()) & groundMask) {
            onGround_ = true;
            continue;
        }
        // A rail met again ends the callback: its first point stands.
        if (!Record(contact.point, rail->transform().Forward(), rail->gameObject().name)) break;
        ++added;
    }
    return added;
}

bool RailRide::Record(const eng::Vec3& point, const eng::Vec3& railAxis,
                      const std::string& railName) {
    for (const RailContact& known : contacts_) {
        if (known.Name == railName) return false;
    }
    contacts_.emplace_back(point, railAxis, railName);
    return true;
}

void RailRide::Reset() {
    contacts_.clear();
    onGround_ = false;
    oneRailTime_ = 0;
    unbalancedTime_ = 0;
}

bool RailRide::SingleStep(float step) {
    oneRailTime_ += step;
    return Reached(oneRailTime_, kOneRailSteps, step);
}

RailRide::Verdict RailRide::Weigh(const Situation& now) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Verdict verdict;
    verdict.count = contacts_.size();

    if (verdict.count == 0 && onGround_) {
        verdict.state = "ground";
        if (SingleStep(now.step)) verdict.drop = Drop::OneRail;
    } else if (verdict.count == 1) {
        verdict.state = "one_rail";
        if (SingleStep(now.step)) verdict.drop = Drop::OneRail;
        const eng::Vec3 axis = contacts_.front().normal;
        const auto lengthSq = [](const eng::Vec3& v) { return glm::dot(v, v); };
        if (lengthSq(axis - eng::kVec3Forward) < 1e-10f ||
            lengthSq(axis + eng::kVec3Forward) < 1e-10f) {
            verdict.heading = eng::kVec3Forward;
        } else {
            verdict.heading = glm::normalize(glm::cross(-axis, eng::kVec3Right));
        }
    } else if (verdict.count >= 2) {
        const float x = now.position.x;
        const RailContact* right = nullptr;
        const RailContact* left = nullptr;
        float rightOffset = 0;
        float leftOffset = 0;
        for (const RailContact& contact : contacts_) {
            const float offset = contact.point.x - x;
            if (offset >= 0) {
                if (!right || offset < rightOffset) {
                    right = &contact;
                    rightOffset = offset;
                }
            } else if (!left || -offset < leftOffset) {
                left = &contact;
                leftOffset = -offset;
            }
        }
        if (right && left) {
            verdict.state = "balanced";
            verdict.balanced = true;
            unbalancedTime_ = 0;
            oneRailTime_ = 0;
            // Only the part of the way to the left rail that runs across the
            // rails steers. The contact was reported where the runner stood
            // before this step's move: the part along the running direction
            // is that lag, and would turn into a sideways drift off the
            // rails. The part along the rail's axis is the stick's height
            // over the runner's feet: on a sloping rail it would tilt the
            // heading sideways. Both are taken out within the plane the rails
            // run in.
            const eng::Vec3 axis = left->normal;
            eng::Vec3 towardLeft = left->point - now.position;
            towardLeft -= axis * glm::dot(towardLeft, axis);
            eng::Vec3 running = now.heading - axis * glm::dot(now.heading, axis);
            if (glm::dot(running, running) > 1e-12f) {
                running = glm::normalize(running);
                towardLeft -= running * glm::dot(towardLeft, running);
            }
            const eng::Vec3 along = glm::cross(axis, glm::normalize(towardLeft));
            if (glm::dot(along, along) > 1e-12f) verdict.heading = glm::normalize(along);
            verdict.speed = kBalancedSpeed;
            verdict.limits = Limits{left->point.x + kRailInset, right->point.x - kRailInset};
        } else {
            verdict.state = "unbalanced";
            unbalancedTime_ += now.step;
            if (Reached(unbalancedTime_, kUnbalancedSteps, now.step)) {
                verdict.drop = Drop::Unbalanced;
                verdict.heading = now.bodyForward;
                verdict.limits = Limits{-now.sideLimit, now.sideLimit};
            }
        }
    }
    if (verdict.count < 2) {
        if (now.speed > 1) verdict.speed = kOneRailSpeed;
        unbalancedTime_ = 0;
        verdict.limits = Limits{-kInfinity, kInfinity};
    }
    return verdict;
}

}  // namespace longbar
