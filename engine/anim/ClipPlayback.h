#pragma once
// The playback of one clip on one object, shared by Animation and Animator:
// it binds the clip's curves to their targets once per start, moves through
// the clip, writes the curves and fires each event once as its time is
// crossed.
//
// Crossing rule: an advance from a to b fires the events in (a, b]; the first
// advance after a start or rewind also fires events at exactly 0. A clip that
// does not loop ends at its length and fires the events at the length before
// it ends. A looping clip fires the events of the end of one loop and of the
// start of the next (time 0) in the advance that crosses the loop point.
// Times within kTimeEpsilon count as equal, so summed frame times that land a
// hair short of an authored time still reach it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Component;
class GameObject;
class Transform;

class ClipPlayback {
  public:
    static constexpr double kTimeEpsilon = 1e-6;
    // An advance spanning more loops than this skips the rest, so a tiny
    // looping clip cannot stall a long frame.
    static constexpr int kMaxLoopsPerAdvance = 64;

    enum class Step : uint8_t { Playing, Ended, Interrupted };

    // Binds `clip` to `owner`'s object and puts the time at 0. A null clip
    // still plays: it has no curves and no events, and a length of 0.
    void Start(std::shared_ptr<AnimationClip> clip, Component& owner, bool loop);
    // Room for the bindings of a clip with this many curves, so that
    // starting it later binds without touching the heap.
    void Reserve(size_t curves) {
        targets_.reserve(curves);
        eulers_.reserve(curves);
    }
    void Clear();
    // Back to time 0; the next advance fires the events at 0 again.
    void Rewind();

    const AnimationClip* Clip() const { return clip_.get(); }
    bool Loop() const { return loop_; }
    double Time() const { return time_; }
    double Length() const { return clip_ ? clip_->Length() : 0.0; }

    // Writes every bound curve at the current time.
    void Sample();

    // Moves `dt` seconds on, writes the curves at the new time, then fires the
    // events crossed. `serial` is the owner's playback counter: an event that
    // starts, stops or rewinds playback changes it, and an event that
    // disables the owner or deactivates its object also ends the advance at
    // once (Interrupted); the rest of that advance's events are dropped.
    Step Advance(double dt, const uint32_t& serial);

  private:
    enum class TargetKind : uint8_t {
        LocalPosition,
        LocalScale,
        LocalEuler,
        LocalRotation,
        Active,
        Field
    };
    struct Target {
        RefBase object;  // the component, or the GameObject for Active
        const AnimationCurve* curve = nullptr;
        std::string_view field;  // base name, without the element suffix
        TargetKind kind = TargetKind::Field;
        int8_t element = -1;  // x/r = 0 ... w/a = 3; -1 for a scalar field
        uint32_t eulerSlot = 0;
    };
    struct EulerState {
        Transform* transform;
        Vec3 degrees;
    };

    void BindCurve(const CurveBinding& binding, GameObject& root);
    void Apply(Target& target, float value);
    bool FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                    const uint32_t& serial, uint32_t expected);

    std::shared_ptr<AnimationClip> clip_;
    Component* owner_ = nullptr;
    std::vector<Target> targets_;
    std::vector<EulerState> eulers_;
    double time_ = 0;
    bool loop_ = false;
    bool atStart_ = true;
};

}  // namespace eng
