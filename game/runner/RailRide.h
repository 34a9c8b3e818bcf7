#pragma once
// The rails under an airborne stick, one physics step at a time. The
// runner's contact callbacks record each rail the stick touched in a step;
// the next physics step weighs them and says what the runner is to do:
//
//   one rail            the runner steers freely; on the third single-rail
//                       step (not necessarily in a row) it lets go
//   only ground         counts as one rail: a stick caught on the edge of a
//                       hole lets go too, so no run hangs there for ever
//   a rail either side  balanced: fast (2.2), steered between the nearest
//                       rail on each side, heading along them
//   both on one side    unbalanced: on the second such step in a row it lets go
//   fewer than two      the ride's speed eases to 1.8 until the landing
//
// Only the stick rests on rails: what the body touches (a rail it brushes
// well off the rails' centre line, the edge of the ground it just left) is no
// contact. Ground under the stick is never a rail, so it never balances a
// ride.
//
// The part only decides; the runner applies the verdict (drop, sound,
// heading, speed, steering limits) and clears the step's records.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/runner/RailContact.h"

namespace eng {
class GameObject;
struct Collision;
}  // namespace eng

namespace longbar {

class RailRide {
  public:
    static constexpr float kBalancedSpeed = 2.2f;
    static constexpr float kOneRailSpeed = 1.8f;
    static constexpr float kRailInset = 0.5f;   // steering stays this far inside the rails
    static constexpr int kOneRailSteps = 3;     // single-rail steps before the drop
    static constexpr int kUnbalancedSteps = 2;  // one-sided steps in a row before the drop

    enum class Drop { None, OneRail, Unbalanced };

    // What the runner is doing in the step being weighed.
    struct Situation {
        float step = 0;                  // the physics step's length
        eng::Vec3 position{0, 0, 0};     // the runner's, after this step's move
        eng::Vec3 heading{0, 0, 1};      // the direction it moves in
        eng::Vec3 bodyForward{0, 0, 1};  // the way its body faces
        float speed = 0;                 // its speed multiplier
        float sideLimit = 0;             // the authored half-width of the steering band
    };

    struct Limits {
        float min = 0;
        float max = 0;
    };

    // What to do after the step; an empty optional leaves the value as it is.
    struct Verdict {
        size_t count = 0;  // rails touched
        // "air", "ground", "one_rail", "balanced" or "unbalanced"
        const char* state = "air";
        Drop drop = Drop::None;
        bool balanced = false;
        std::optional<eng::Vec3> heading;
        std::optional<float> speed;
        std::optional<Limits> limits;
    };

    RailRide();

    // The rails of one collision callback: the contacts of `stick`'s own
    // colliders; those with the ground layers only note that the stick rests
    // on ground. Returns how many rails were new this step.
    int Gather(const eng::Collision& collision, int groundMask, const eng::GameObject& stick);
    // One record per rail and step: the first point reported for it. False
    // when the rail is already recorded.
    bool Record(const eng::Vec3& point, const eng::Vec3& railAxis, const std::string& railName);

    Verdict Weigh(const Situation& now);
    // The step's records are spent (they have been traced).
    void EndStep() {
        contacts_.clear();
        onGround_ = false;
    }
    // Landing or taking off: no records, no counts, no ride.
    void Reset();

    const std::vector<RailContact>& Contacts() const { return contacts_; }
    bool OnGround() const { return onGround_; }

  private:
    // One more single-rail step; true when it is the one that lets go.
    bool SingleStep(float step);

    std::vector<RailContact> contacts_;
    bool onGround_ = false;
    float oneRailTime_ = 0;
    float unbalancedTime_ = 0;
};

}  // namespace longbar
