#pragma once
// The rails under an airborne stick, one physics step at a time. The
// runner's contact callbacks record each rail the stick touched in a step;
// the next physics step weighs them and says what the runner is to do:
//
//   one rail            the runner steers freely; on the third single-rail
//                       step (not necessarily in a row) it lets go
//   a rail either side  balanced: fast (2.2), steered between the nearest
//                       rail on each side, heading along them
//   both on one side    unbalanced: on the second such step in a row it lets go
//   fewer than two      the ride's speed eases to 1.8 until the landing
//
// The part only decides; the runner applies the verdict (drop, sound,
// heading, speed, steering limits) and clears the step's records.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/runner/RailContact.h"

namespace eng {
struct Collision;
}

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
        size_t count = 0;           // rails touched
        const char* state = "air";  // "air", "one_rail", "balanced" or "unbalanced"
        Drop drop = Drop::None;
        bool balanced = false;
        std::optional<eng::Vec3> heading;
        std::optional<float> speed;
        std::optional<Limits> limits;
    };

    RailRide();

    // The rails of one collision callback, skipping the ground layers (the
    // body brushing the edge of the ground it just left). Returns how many
    // rails were new this step.
    int Gather(const eng::Collision& collision, int groundMask);
    // One record per rail and step: the first point reported for it. False
    // when the rail is already recorded.
    bool Record(const eng::Vec3& point, const eng::Vec3& railAxis, const std::string& railName);

    Verdict Weigh(const Situation& now);
    // The step's records are spent (they have been traced).
    void EndStep() { contacts_.clear(); }
    // Landing or taking off: no records, no counts, no ride.
    void Reset();

    const std::vector<RailContact>& Contacts() const { return contacts_; }

  private:
    std::vector<RailContact> contacts_;
    float oneRailTime_ = 0;
    float unbalancedTime_ = 0;
};

}  // namespace longbar
