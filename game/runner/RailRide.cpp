#include "game/runner/RailRide.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace longbar {

RailRide::RailRide() {
    // Made once and reused: a step never allocates for its contacts.
    contacts_.reserve(8);
}

int RailRide::Gather(const eng::Collision& collision, int groundMask) {
    int added = 0;
    for (const eng::ContactPoint& contact : collision.contacts) {
        const eng::Collider* rail =
            contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!rail) continue;
        if ((1 << rail->gameObject().layer) & groundMask) continue;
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
    oneRailTime_ = 0;
    unbalancedTime_ = 0;
}

RailRide::Verdict RailRide::Weigh(const Situation& now) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Half a step of slack so that summed step lengths still meet the count.
    const float slack = now.step * 0.5f;
    Verdict verdict;
    verdict.count = contacts_.size();

    if (verdict.count == 1) {
        verdict.state = "one_rail";
        oneRailTime_ += now.step;
        if (oneRailTime_ >= kOneRailSteps * now.step - slack) verdict.drop = Drop::OneRail;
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
            // The contact was reported where the runner stood before this
            // step's move; only the part of the way to the rail across the
            // running direction may steer, or the lag turns into a sideways
            // drift off the rails.
            eng::Vec3 towardLeft = left->point - now.position;
            towardLeft -= now.heading * glm::dot(towardLeft, now.heading);
            const eng::Vec3 along = glm::cross(left->normal, glm::normalize(towardLeft));
            if (glm::dot(along, along) > 1e-12f) verdict.heading = glm::normalize(along);
            verdict.speed = kBalancedSpeed;
            verdict.limits = Limits{left->point.x + kRailInset, right->point.x - kRailInset};
        } else {
            verdict.state = "unbalanced";
            unbalancedTime_ += now.step;
            if (unbalancedTime_ >= kUnbalancedSteps * now.step - slack) {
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
