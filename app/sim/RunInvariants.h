#pragma once
// What must hold on every run, whoever plays it. A bot may lose; it may not
// see any of these break:
//
//   ends           the run ends in a win or a death within a bound derived
//                  from the level's length (the distance to the finish's
//                  far end at the runner's forward speed, times kTimeFactor)
//   position       the runner's position is finite and near the course
//   balanced       while the stick rests on a rail either side of the runner,
//                  both ends past their rails, the ride is balanced; and the
//                  stick is not let go as it comes down onto such a pair
//   sloped rails   a sloped rail gap crossed with the stick over its rails
//                  registers rail contacts
//   riding sound   the riding sound stops when the ride ends (a landing, a
//                  drop, a death or the finish)
//
// The checks read what a player could tell and what the trace says: the
// course's colliders as they stand when the run starts (CourseFacts), the
// runner's public state (RunnerView) and the trace events in order. They
// know nothing of the runner's private state, so a fixture can drive them
// with a hand-made trace.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/runner/RunnerState.h"

namespace longbar {
class PlayerController;
}

namespace longbar::sim {

class Autopilot;

enum class Invariant { Ends, Position, Balanced, SlopedRails, RidingSound };
inline constexpr Invariant kInvariants[] = {Invariant::Ends, Invariant::Position,
                                            Invariant::Balanced, Invariant::SlopedRails,
                                            Invariant::RidingSound};
std::string_view InvariantName(Invariant invariant);

struct InvariantBreak {
    Invariant invariant = Invariant::Ends;
    std::string what;  // the first time it broke, in words
    int count = 1;     // how often in the run (steps, crossings, ride ends)
};

// A rail's top face along the running direction.
struct RailShape {
    std::string name;
    float x = 0;  // its centre line across
    float halfWidth = 0.1f;
    float zMin = 0;
    float zMax = 0;
    float topAtZMin = 0;
    float slope = 0;  // rise of the top per unit of z; negative going down
    float TopAt(float z) const { return topAtZMin + slope * (z - zMin); }
    float Degrees() const;
};

struct CourseFacts {
    static constexpr double kTimeFactor = 3;

    float startZ = 0;
    float finishZ = 0;  // the far end of the finish (of the course when there is none)
    float forwardSpeed = 1;
    eng::Vec3 min{0, 0, 0};  // what the course's colliders span
    eng::Vec3 max{0, 0, 0};
    std::vector<RailShape> rails;
    std::string ridingClip;  // the clip of the riding sound, empty when it has none
    double ridingClipLength = 0;

    double TimeBound() const;
};

// The course as the autopilot `eyes` see it now, and the runner's sound.
CourseFacts ReadCourse(Autopilot& eyes, const PlayerController& runner);

struct RunnerView {
    eng::Vec3 position{0, 0, 0};
    RunnerState state = RunnerState::Waiting;
    bool holdsStick = false;
    float left = 0;  // the stick's reach either side of the runner's centre
    float right = 0;
    float stickBottom = 0;  // the height of the stick's underside
    float stickZ = 0;
};

RunnerView ViewOf(const PlayerController& runner);

class RunInvariants {
  public:
    // The stick counts as resting on a rail when its underside is this close
    // to the rail's top, and as past a rail when its end reaches this far
    // beyond the rail's outer edge.
    static constexpr float kRestTolerance = 0.05f;
    static constexpr float kReachPast = 0.15f;
    // ...and settled when it has moved up or down less than this since the
    // step before.
    static constexpr float kSettledPerStep = 0.01f;
    // Steps near a rail's ends are left out: the stick is still settling.
    static constexpr float kAlongMargin = 0.5f;
    // Rails steeper than this are sloped.
    static constexpr float kSlopedDegrees = 1;
    // A drop is wrong while the stick comes down across a rail either side
    // from no higher than this above them.
    static constexpr float kFallingOnto = 0.3f;
    // How near the top of a sloped rail the stick must pass to count as
    // crossing over it.
    static constexpr float kOverRail = 0.5f;
    // How long a sound may run on after its cause has ended.
    static constexpr double kSoundGrace = 0.1;
    // How far past the course the runner may stray.
    static constexpr float kStrayAcross = 30;
    static constexpr float kStrayBelow = 60;
    // No forward progress for this long counts as a hang.
    static constexpr double kStallSeconds = 2;

    explicit RunInvariants(CourseFacts course);

    // Every trace event of the run in order, with the runner as it stands
    // when the event is sent.
    void OnEvent(const nlohmann::json& event, const RunnerView& runner);
    // Once after every frame.
    void OnFrame(double now, const RunnerView& runner);
    // The run is over at `now`: won or lost (`ended`), or cut off.
    void Close(double now, bool ended, const RunnerView& runner);

    // Seconds from the start to the bound; the run must be over by then.
    double Deadline() const;
    // No forward progress lately.
    bool Stalled(double now) const { return now - progressAt_ >= kStallSeconds; }
    const std::vector<InvariantBreak>& Broken() const { return broken_; }
    bool Holds(Invariant invariant) const;

  private:
    struct Gap {
        std::vector<size_t> rails;
        float zMin = 0;
        float zMax = 0;
        bool over = false;        // the stick passed over its rails
        bool registered = false;  // a rails event named one of them
        bool closed = false;
    };

    void Break(Invariant invariant, std::string what);
    void OnRails(const nlohmann::json& event, double t, const RunnerView& runner);
    void OnDrop(const nlohmann::json& event, double t);
    void OnRideEnd(double t, std::string_view why);
    void CheckSound(double now);
    void CheckGaps(const RunnerView& runner, bool closing);
    void CloseGap(Gap& gap);
    // The rail nearest the runner on one side that the stick's end reaches
    // past, with the stick's underside at most `maxAbove` over its top; null
    // if none.
    const RailShape* RailBeyond(const RunnerView& runner, bool rightSide, float maxAbove) const;

    CourseFacts course_;
    std::vector<Gap> gaps_;
    std::vector<InvariantBreak> broken_;

    double startedAt_ = -1;
    double progressAt_ = 0;
    float progressZ_ = -std::numeric_limits<float>::infinity();

    // The rails steps of this time in the air: the last one's stick height
    // and whether it found the stick resting on both sides.
    bool hadStep_ = false;
    float lastBottom_ = 0;
    bool restedBefore_ = false;
    std::optional<RunnerView> lastHeld_;

    // The riding sound: playing from `soundFrom_` until `soundUntil_` unless
    // stopped; a ride end while it plays leaves it owing a stop.
    bool soundPlaying_ = false;
    double soundFrom_ = 0;
    double soundUntil_ = 0;
    bool stopOwed_ = false;
    double rideEndedAt_ = 0;
    std::string rideEnd_;
};

}  // namespace longbar::sim
