#include "game/look/LookMotionSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/look/LookMotion.h"

namespace longbar {

namespace {

bool ByZ(const auto& a, const auto& b) {
    return a.z < b.z;
}

// A place along Z to sort by; a broken placement files at the origin rather
// than breaking the order.
float KeyOf(const LookMotion& motion) {
    const float z = motion.transform().Position().z;
    return std::isfinite(z) ? z : 0.0f;
}
}  // namespace

LookMotionSystem::LookMotionSystem(eng::Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
}

LookMotionSystem::~LookMotionSystem() {
    engine_.RemoveSystem(this);
}

size_t LookMotionSystem::Count() const {
    return sorted_.size() - removed_ + added_.size();
}

void LookMotionSystem::Add(LookMotion& motion) {
    motion.system_ = this;
    motion.filed_ = false;
    motion.moved_ = false;
    added_.push_back(&motion);
}

void LookMotionSystem::Remove(LookMotion& motion) {
    if (motion.filed_) {
        const auto it = FindEntry(motion);
        if (it != sorted_.end()) {
            it->motion = nullptr;
            ++removed_;
        }
    } else {
        std::erase(added_, &motion);
    }
    if (motion.moved_) std::erase(moved_, &motion);
    motion.system_ = nullptr;
    motion.filed_ = false;
    motion.moved_ = false;
}

void LookMotionSystem::Moved(LookMotion& motion) {
    // One not filed yet is placed when it is.
    if (!motion.filed_ || motion.moved_) return;
    motion.moved_ = true;
    moved_.push_back(&motion);
}

std::vector<LookMotionSystem::Entry>::iterator LookMotionSystem::FindEntry(
    const LookMotion& motion) {
    const Entry probe{motion.key_, nullptr};
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), probe, ByZ<Entry, Entry>);
    for (; it != sorted_.end() && it->z == motion.key_; ++it) {
        if (it->motion == &motion) return it;
    }
    return sorted_.end();
}

void LookMotionSystem::Settle() {
    // A moved piece usually moves a little (a pickup flying in, a sliding
    // block): it walks to its new place among its neighbours.
    for (LookMotion* motion : moved_) {
        motion->moved_ = false;
        const float z = KeyOf(*motion);
        if (z == motion->key_) continue;
        auto it = FindEntry(*motion);
        if (it == sorted_.end()) continue;
        it->z = z;
        motion->key_ = z;
        while (it + 1 != sorted_.end() && (it + 1)->z < z) {
            std::iter_swap(it, it + 1);
            ++it;
        }
        while (it != sorted_.begin() && (it - 1)->z > z) {
            std::iter_swap(it, it - 1);
            --it;
        }
    }
    moved_.clear();

    if (!added_.empty()) {
        for (LookMotion* motion : added_) {
            motion->key_ = KeyOf(*motion);
            motion->filed_ = true;
        }
        std::sort(added_.begin(), added_.end(),
                  [](const LookMotion* a, const LookMotion* b) { return a->key_ < b->key_; });
        // Merged into the capacity kept from the last time, dropping the
        // removed, so that a level's worth of pieces filed at its load costs
        // one pass and a steady frame allocates nothing.
        scratch_.clear();
        scratch_.reserve(sorted_.size() - removed_ + added_.size());
        auto next = added_.begin();
        for (const Entry& e : sorted_) {
            if (!e.motion) continue;
            for (; next != added_.end() && (*next)->key_ < e.z; ++next) {
                scratch_.push_back({(*next)->key_, *next});
            }
            scratch_.push_back(e);
        }
        for (; next != added_.end(); ++next) scratch_.push_back({(*next)->key_, *next});
        sorted_.swap(scratch_);
        added_.clear();
        removed_ = 0;
    } else if (removed_ > 16 && removed_ * 4 > sorted_.size()) {
        std::erase_if(sorted_, [](const Entry& e) { return e.motion == nullptr; });
        removed_ = 0;
    }
}

bool LookMotionSystem::Window(float& low, float& high) {
    cameras_.clear();
    eng::Camera::AllCameras(engine_, cameras_);
    if (cameras_.empty()) return false;
    // Past the end of linear fog everything is the fog's colour; it is
    // measured from the eye, so it bounds the depth too.
    float fogEnd = std::numeric_limits<float>::infinity();
    if (const eng::RenderSettings* s = eng::RenderSettings::Find(engine_)) {
        if (s->fog && s->fogMode == eng::FogMode::Linear) fogEnd = s->fogEndDistance;
    }
    low = std::numeric_limits<float>::infinity();
    high = -low;
    for (const eng::Camera* camera : cameras_) {
        const eng::Transform& t = camera->transform();
        const eng::Vec3 eye = t.Position();
        const eng::Quat turn = t.Rotation();
        const float reach = std::max(0.0f, std::min(camera->farClipPlane, fogEnd));
        const float up = reach * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        const float side = up * camera->Aspect();
        // The view is the pyramid from the eye to the far corners; what it
        // holds within reach of the eye lies in both its and the ball's
        // stretch of Z.
        float lo = eye.z, hi = eye.z;
        for (const float sx : {-side, side}) {
            for (const float sy : {-up, up}) {
                const float z = eye.z + (turn * eng::Vec3(sx, sy, reach)).z;
                lo = std::min(lo, z);
                hi = std::max(hi, z);
            }
        }
        low = std::min(low, std::max(lo, eye.z - reach));
        high = std::max(high, std::min(hi, eye.z + reach));
    }
    low -= kMargin;
    high += kMargin;
    return true;
}

const eng::Quat& LookMotionSystem::SpinTurn(float rate, int axis, float now) {
    if (const auto nowBits = eng::BitsOf(now); nowBits != spinsNow_) {
        for (Spin& spin : spins_) spin.key = ~uint64_t{0};
        spinsNow_ = nowBits;
    }
    const uint64_t key = static_cast<uint64_t>(axis) << 32 | eng::BitsOf(rate);
    for (const Spin& spin : spins_) {
        if (spin.key == key) return spin.turn;
    }
    Spin& spin = spins_[nextSpin_];
    nextSpin_ = (nextSpin_ + 1) % spins_.size();
    spin = {key, LookMotion::SpinTurn(rate, axis, now)};
    return spin.turn;
}

void LookMotionSystem::PoseRange(std::vector<Entry>::iterator from, std::vector<Entry>::iterator to,
                                 float now) {
    for (auto it = from; it != to; ++it) {
        if (!it->motion) continue;
        it->motion->Pose(now);
        ++posed_;
    }
}

void LookMotionSystem::Animate() {
    Settle();
    posed_ = 0;
    const auto now = static_cast<float>(std::fmod(eng::Time::Now(), 3600.0));
    float low = 0, high = 0;
    if (!Window(low, high)) {
        PoseRange(sorted_.begin(), sorted_.end(), now);
        return;
    }
    const auto from =
        std::lower_bound(sorted_.begin(), sorted_.end(), Entry{low, nullptr}, ByZ<Entry, Entry>);
    const auto to = std::upper_bound(from, sorted_.end(), Entry{high, nullptr}, ByZ<Entry, Entry>);
    PoseRange(from, to, now);
}

}  // namespace longbar
