/*
 * Judges a played level against a fixed set of rules, keeping one entry per broken rule with its
 * first description and a count. ReadCourse turns the course's colliders into plain numbers,
 * ViewOf does the same for the runner at one moment, and RunInvariants works from these copies and
 * the trace events alone. Events feed the sound and stick checks, frames feed position, progress
 * and gap crossings, and both move the sound check on, since a missing stop only shows as time
 * passes. Close comes last and settles what is still open. Event and frame times are compared with
 * each other, so they must come from one clock.
 */
#include "app/sim/RunInvariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/sim/Autopilot.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/runner/PlayerController.h"
#include "services/audio/HyperAudioEvent.h"

namespace longbar::sim {

namespace {

// Stands for the end of a looping sound, and in Close for a moment later than every grace period.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The shortest bound a level gets, however short it is.
constexpr double kMinTimeBound = 10;
// Sloped rails this close across and overlapping along belong to one gap.
constexpr float kGapAcross = 4;

// Text past 511 characters is cut off, not overrun. The values go through C varargs, so strings
// must be passed as c_str().
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A rail's top face from its box collider: the box's long axis along the
// course, the face whose normal points most upwards.
bool RailShapeOf(const eng::GameObject& object, RailShape& rail) {
    const auto* box = object.GetComponent<eng::BoxCollider>();
    if (!box) return false;
    const eng::Transform& t = object.transform();
    // Absolute values keep the half extents positive when the object is mirrored by a negative
    // scale.
    const eng::Vec3 half = glm::abs(box->Size()) * 0.5f * glm::abs(t.LossyScale());
    const eng::Vec3 centre = t.TransformPoint(box->Center());
    const eng::Quat rotation = t.Rotation();
    eng::Vec3 axes[3];
    int along = 0;
    // Picks the box axis that covers the most world z, length and rotation together: an unrotated
    // box with half extents 0.1, 0.1 and 5 scores 0, 0 and 5, so its z axis is taken.
    for (int i = 0; i < 3; ++i) {
        eng::Vec3 unit(0);
        unit[i] = 1;
        axes[i] = rotation * unit;
        if (half[i] * std::abs(axes[i].z) > half[along] * std::abs(axes[along].z)) along = i;
    }
    // Only the two axes left over can carry the top face; the one nearer to vertical wins.
    int up = (along + 1) % 3;
    if (std::abs(axes[(along + 2) % 3].y) > std::abs(axes[up].y)) up = (along + 2) % 3;
    // Turned to face +z, so that a positive slope rises in the running direction and the reach
    // below comes out positive.
    const eng::Vec3 direction = axes[along] * (axes[along].z < 0 ? -1.0f : 1.0f);
    const eng::Vec3 top = centre + axes[up] * (half[up] * (axes[up].y < 0 ? -1.0f : 1.0f));
    if (std::abs(direction.z) < 1e-3f) return false;  // not a rail along the course
    rail.name = object.name;
    rail.x = centre.x;
    rail.halfWidth = 0;
    // Adds up what all three axes cover across the course, so a rail turned or rolled in place
    // still gets its full width.
    for (int i = 0; i < 3; ++i) rail.halfWidth += half[i] * std::abs(axes[i].x);
    rail.slope = direction.y / direction.z;
    const float reach = half[along] * direction.z;
    rail.zMin = centre.z - reach;
    rail.zMax = centre.z + reach;
    // On a pitched box the middle of the top face is not at the box centre's z, so the height is
    // carried from the face's own z. With slope 0.5, a face middle at y 2, z 10 and zMin 6, the
    // top starts at 2 + 0.5 * (6 - 10) = 0.
    rail.topAtZMin = top.y + rail.slope * (rail.zMin - top.z);
    return true;
}

bool Finite(const eng::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::string_view InvariantName(Invariant invariant) {
    switch (invariant) {
        case Invariant::Ends:
            return "ends";
        case Invariant::Position:
            return "position";
        case Invariant::Balanced:
            return "balanced";
        case Invariant::SlopedRails:
            return "sloped rails";
        case Invariant::RidingSound:
            return "riding sound";
    }
    return "?";
}

float RailShape::Degrees() const {
    return static_cast<float>(std::atan(slope) * 180 / M_PI);
}

double CourseFacts::TimeBound() const {
    // 100 units at 10 units/s allow 3 * 100 / 10 = 30 s; 20 units would give 6 s and are raised to
    // 10. A finish behind the start counts as no distance, and the speed floor keeps a runner at
    // speed 0 from dividing by zero.
    const double distance = std::max(0.0f, finishZ - startZ);
    return std::max(kMinTimeBound, kTimeFactor * distance / std::max(0.1f, forwardSpeed));
}

CourseFacts ReadCourse(Autopilot& eyes, const PlayerController& runner) {
    CourseFacts course;
    eyes.LookAround();
    const eng::Vec3 at = runner.transform().Position();
    course.startZ = at.z;
    course.forwardSpeed = runner.ForwardSpd;
    // Starting from the runner's own position gives a valid box even when there are no pieces, and
    // keeps the start inside it.
    course.min = course.max = at;
    bool finish = false;
    float courseEnd = at.z;
    for (const Autopilot::Piece& piece : eyes.Pieces()) {
        course.min = glm::min(course.min, piece.min);
        course.max = glm::max(course.max, piece.max);
        courseEnd = std::max(courseEnd, piece.max.z);
        if (piece.kind == Autopilot::PieceKind::Finish) {
            // The first finish piece replaces the default 0 instead of being compared with it,
            // which would win over a finish at negative z. Further pieces can only push the end
            // outwards.
            course.finishZ = finish ? std::max(course.finishZ, piece.max.z) : piece.max.z;
            finish = true;
        }
        RailShape rail;
        if (piece.kind == Autopilot::PieceKind::Rail && piece.object &&
            RailShapeOf(*piece.object, rail)) {
            course.rails.push_back(std::move(rail));
        }
    }
    if (!finish) course.finishZ = courseEnd;
    // With no sound or no clip the name stays empty, and OnEvent then ignores audio events
    // altogether.
    if (runner.RailRiding_SF) {
        if (const auto clip = runner.RailRiding_SF->Clip()) {
            course.ridingClip = clip->name;
            course.ridingClipLength = clip->Length();
        }
    }
    return course;
}

RunnerView ViewOf(const PlayerController& runner) {
    RunnerView view;
    view.position = runner.transform().Position();
    view.state = runner.State();
    // Without a stick the reach and heights stay 0, which are not measurements: check holdsStick
    // before reading them.
    if (const eng::GameObject* stick = runner.PlayerStick.Get()) {
        view.holdsStick = true;
        view.left = runner.LeftLength();
        view.right = runner.RightLength();
        const eng::Vec3 centre = stick->transform().Position();
        float radius = 0;
        if (const auto* capsule = stick->GetComponent<eng::CapsuleCollider>()) {
            const eng::Vec3 scale = glm::abs(stick->transform().LossyScale());
            // The clamp keeps the axis a valid index. The radius grows with the larger scale of
            // the two other axes: along x with scale (3, 0.5, 0.2) it is multiplied by 0.5.
            const int axis = std::clamp(capsule->Direction(), 0, 2);
            radius = capsule->Radius() * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        }
        view.stickBottom = centre.y - radius;
        view.stickZ = centre.z;
    }
    return view;
}

RunInvariants::RunInvariants(CourseFacts course) : course_(std::move(course)) {
    // Sloped rails grouped into the gaps they bridge.
    for (size_t i = 0; i < course_.rails.size(); ++i) {
        // Read from course_, as the parameter has been moved from. Gaps store indices into this
        // list, so its order must not change afterwards.
        const RailShape& rail = course_.rails[i];
        // Flat rails form no gap but still count for the resting and drop checks.
        if (std::abs(rail.Degrees()) <= kSlopedDegrees) continue;
        Gap* joined = nullptr;
        for (Gap& gap : gaps_) {
            // Closeness across is measured from the gap's first rail: with that one at x -1, a
            // rail at x 1 joins and one at x 6 opens a gap of its own. Every gap gets a rail as
            // soon as it is made, so front() is valid.
            const RailShape& first = course_.rails[gap.rails.front()];
            if (rail.zMin <= gap.zMax && gap.zMin <= rail.zMax &&
                std::abs(rail.x - first.x) <= kGapAcross) {
                joined = &gap;
                break;
            }
        }
        if (!joined) {
            joined = &gaps_.emplace_back();
            joined->zMin = rail.zMin;
            joined->zMax = rail.zMax;
        }
        joined->rails.push_back(i);
        // Widening the range lets a later rail join by overlapping any part of the gap so far.
        joined->zMin = std::min(joined->zMin, rail.zMin);
        joined->zMax = std::max(joined->zMax, rail.zMax);
    }
}

double RunInvariants::Deadline() const {
    return course_.TimeBound();
}

bool RunInvariants::Holds(Invariant invariant) const {
    for (const InvariantBreak& b : broken_) {
        if (b.invariant == invariant) return false;
    }
    return true;
}

void RunInvariants::Break(Invariant invariant, std::string what) {
    // Three breaks of one invariant leave one entry with count 3 and the first description.
    for (InvariantBreak& b : broken_) {
        if (b.invariant == invariant) {
            ++b.count;
            return;
        }
    }
    broken_.push_back({invariant, std::move(what), 1});
}

void RunInvariants::OnEvent(const nlohmann::json& event, const RunnerView& runner) {
    const std::string kind = event.value("ev", "");
    const double t = event.value("t", 0.0);
    // A stop owed since before this event is judged before the event.
    CheckSound(t);
    if (kind == "runner_start") {
        startedAt_ = t;
        progressAt_ = t;
        progressZ_ = runner.position.z;
    } else if (kind == "rails") {
        OnRails(event, t, runner);
    } else if (kind == "audio_play" || kind == "audio_stop") {
        // A play starts a new ride's sound and a stop settles the old one, so either clears the
        // debt. Clips are told apart by name.
        if (!course_.ridingClip.empty() && event.value("clip", "") == course_.ridingClip) {
            soundPlaying_ = kind == "audio_play";
            stopOwed_ = false;
            if (soundPlaying_) {
                soundFrom_ = t;
                // A one-shot clip of 1.5 s started at 10 s ends by itself at 11.5 s, with no stop
                // event needed.
                soundUntil_ = event.value("loop", false) ? kInfinity : t + course_.ridingClipLength;
            }
        }
    } else if (kind == "land" || kind == "takeoff") {
        // Leaving or touching the ground starts the step history afresh, so stick heights from two
        // different jumps are not compared.
        restedBefore_ = false;
        hadStep_ = false;
        if (kind == "land") OnRideEnd(t, "landing");
    } else if (kind == "stick_drop") {
        OnRideEnd(t, "drop");
    } else if (kind == "drop") {
        OnDrop(event, t);
    } else if (kind == "death") {
        OnRideEnd(t, "death");
    } else if (kind == "finish_landing") {
        OnRideEnd(t, "finish");
    }
    CheckSound(t);
    // A drop is traced once the stick is gone: its step judges the stick
    // as it was last seen in hand.
    if (runner.holdsStick) lastHeld_ = runner;
}

const RailShape* RunInvariants::RailBeyond(const RunnerView& runner, bool rightSide,
                                           float maxAbove) const {
    const float x = runner.position.x;
    const RailShape* nearest = nullptr;
    for (const RailShape& rail : course_.rails) {
        // A rail from z 10 to 20 is considered from 10.5 to 19.5; one shorter than 1 unit is never
        // matched.
        if (runner.stickZ < rail.zMin + kAlongMargin || runner.stickZ > rail.zMax - kAlongMargin) {
            continue;
        }
        // Negative when the stick is below the rail's top, which is tolerated down to 0.05.
        const float above = runner.stickBottom - rail.TopAt(runner.stickZ);
        if (above < -kRestTolerance || above > maxAbove) continue;
        // The whole rail must lie to that side of the runner's centre. With the runner at x 0 and
        // a rail at x 1 of half width 0.1, the right end must reach 1.25.
        const bool beyond = rightSide ? rail.x - rail.halfWidth > x &&
                                            x + runner.right >= rail.x + rail.halfWidth + kReachPast
                                      : rail.x + rail.halfWidth < x &&
                                            x - runner.left <= rail.x - rail.halfWidth - kReachPast;
        if (!beyond) continue;
        if (!nearest || std::abs(rail.x - x) < std::abs(nearest->x - x)) nearest = &rail;
    }
    return nearest;
}

void RunInvariants::OnRails(const nlohmann::json& event, double t, const RunnerView& runner) {
    const std::string state = event.value("state", "");
    // A ride going on owes no stop for the one before it.
    if (state == "balanced") stopOwed_ = false;
    // Done before the check for a held stick, so a contact counts for its gap either way. Rails
    // sharing a name are registered together.
    if (const auto names = event.find("names"); names != event.end() && names->is_array()) {
        for (Gap& gap : gaps_) {
            for (size_t i : gap.rails) {
                for (const auto& name : *names) {
                    if (name.is_string() &&
                        name.get_ref<const std::string&>() == course_.rails[i].name) {
                        gap.registered = true;
                    }
                }
            }
        }
    }
    if (!runner.holdsStick) {
        restedBefore_ = false;
        hadStep_ = false;
        return;
    }
    // At rest means settled too: a stick still falling onto the rails may
    // meet them only in the next step.
    const bool settled = hadStep_ && std::abs(runner.stickBottom - lastBottom_) <= kSettledPerStep;
    // Updated only after `settled` has used the old values. So the first step in the air is never
    // settled, the second may be found at rest, and the third is the earliest that can report a
    // break.
    hadStep_ = true;
    lastBottom_ = runner.stickBottom;
    const RailShape* left = settled ? RailBeyond(runner, false, kRestTolerance) : nullptr;
    const RailShape* right = settled ? RailBeyond(runner, true, kRestTolerance) : nullptr;
    const bool rests = left && right;
    // The contacts of a step are weighed in the next one: the first step at
    // rest may still read none; the second may not.
    if (rests && restedBefore_ && state != "balanced") {
        Break(Invariant::Balanced,
              Format("at %.2f s (z %.1f) the stick rested on %s (x %.2f) and %s (x %.2f), its ends "
                     "at %.2f and %.2f, yet the ride was %s with %d rail(s)",
                     t, runner.position.z, left->name.c_str(), left->x, right->name.c_str(),
                     right->x, runner.position.x - runner.left, runner.position.x + runner.right,
                     state.c_str(), event.value("count", 0)));
    }
    // Stays set after a break, so each further unbalanced step at rest raises the count.
    restedBefore_ = rests;
}

void RunInvariants::OnDrop(const nlohmann::json& event, double t) {
    // Empty until some event has arrived with a stick in hand.
    if (!lastHeld_) return;
    const RunnerView& runner = *lastHeld_;
    // Unlike in OnRails the stick need not be settled, and it may be higher: 0.2 above both rails
    // counts, 0.4 does not.
    const RailShape* left = RailBeyond(runner, false, kFallingOnto);
    const RailShape* right = RailBeyond(runner, true, kFallingOnto);
    if (!left || !right) return;
    Break(
        Invariant::Balanced,
        Format("at %.2f s (z %.1f) the stick was let go (%s) as it came down across %s (x %.2f) "
               "and %s (x %.2f), its ends at %.2f and %.2f, %.2f above them",
               t, runner.position.z, event.value("rule", "").c_str(), left->name.c_str(), left->x,
               right->name.c_str(), right->x, runner.position.x - runner.left,
               runner.position.x + runner.right, runner.stickBottom - left->TopAt(runner.stickZ)));
}

void RunInvariants::OnRideEnd(double t, std::string_view why) {
    // The first end of a ride sets the time, so a death right after a landing does not extend the
    // grace. The last test is needed because soundPlaying_ stays true after a one-shot clip has
    // run out.
    if (stopOwed_ || !soundPlaying_ || t >= soundUntil_) return;
    stopOwed_ = true;
    rideEndedAt_ = t;
    rideEnd_ = why;
}

void RunInvariants::CheckSound(double now) {
    if (!stopOwed_ || now <= rideEndedAt_ + kSoundGrace) return;
    // Cleared before judging, so one ride end breaks the rule at most once.
    stopOwed_ = false;
    // A clip that runs out within the grace needs no stop: after a ride end at 5 s, one lasting
    // until 5.08 s passes and one until 5.5 s breaks the rule.
    if (!soundPlaying_ || soundUntil_ <= rideEndedAt_ + kSoundGrace) return;
    const std::string until =
        std::isfinite(soundUntil_)
            ? Format("until %.2f s, %.2f s on", soundUntil_, soundUntil_ - rideEndedAt_)
            : std::string("until stopped");
    Break(Invariant::RidingSound,
          Format("%s, started at %.2f s, kept playing after the %s at %.2f s (%s)",
                 course_.ridingClip.c_str(), soundFrom_, rideEnd_.c_str(), rideEndedAt_,
                 until.c_str()));
}

void RunInvariants::CheckGaps(const RunnerView& runner, bool closing) {
    const bool inAir =
        runner.state == RunnerState::Airborne || runner.state == RunnerState::OnRails;
    for (Gap& gap : gaps_) {
        if (gap.closed) continue;
        const float z = runner.position.z;
        // The runner's z decides whether the gap is being crossed, while each rail below is
        // matched against the stick's own z.
        if (inAir && runner.holdsStick && z >= gap.zMin && z <= gap.zMax) {
            const float x = runner.position.x;
            for (size_t i : gap.rails) {
                const RailShape& rail = course_.rails[i];
                if (runner.stickZ < rail.zMin || runner.stickZ > rail.zMax) continue;
                // The stick must cover the rail's full width, but unlike in RailBeyond it needs no
                // extra reach, and one rail is enough.
                const bool across = x - runner.left <= rail.x - rail.halfWidth &&
                                    x + runner.right >= rail.x + rail.halfWidth;
                if (across &&
                    std::abs(runner.stickBottom - rail.TopAt(runner.stickZ)) <= kOverRail) {
                    gap.over = true;
                }
            }
        }
        // A gap is judged once the runner is past its far end, or at the end of the run. One never
        // reached was never passed over, so closing it reports nothing.
        if (closing || z > gap.zMax) CloseGap(gap);
    }
}

void RunInvariants::CloseGap(Gap& gap) {
    gap.closed = true;
    if (!gap.over || gap.registered) return;
    std::string names;
    float degrees = 0;
    for (size_t i : gap.rails) {
        names += (names.empty() ? "" : ", ") + course_.rails[i].name;
        // The last rail's angle stands for the whole gap in the message.
        degrees = course_.rails[i].Degrees();
    }
    Break(
        Invariant::SlopedRails,
        Format("%s (%.1f deg %s, z %.1f to %.1f) crossed with the stick over them and no rail "
               "contact",
               names.c_str(), std::abs(degrees), degrees < 0 ? "down" : "up", gap.zMin, gap.zMax));
}

void RunInvariants::OnFrame(double now, const RunnerView& runner) {
    const eng::Vec3& p = runner.position;
    // Comparisons with NaN are false, so such a position is never near. The margin below is wider,
    // 60 against 30, leaving room for a fall.
    const bool near = p.x >= course_.min.x - kStrayAcross && p.x <= course_.max.x + kStrayAcross &&
                      p.z >= course_.min.z - kStrayAcross && p.z <= course_.max.z + kStrayAcross &&
                      p.y >= course_.min.y - kStrayBelow && p.y <= course_.max.y + kStrayAcross;
    if (!Finite(p) || !near) {
        Break(Invariant::Position,
              Format("at %.2f s the runner was at (%g, %g, %g), %s", now, p.x, p.y, p.z,
                     Finite(p) ? "far off the course" : "not a finite position"));
    }
    // Small forward jitter is not progress: from a mark at z 10, 10.4 changes nothing and 10.6
    // moves the mark. A runner creeping at 0.2 units/s needs 2.5 s per mark and so counts as
    // stalled in between.
    if (p.z > progressZ_ + 0.5f) {
        progressZ_ = p.z;
        progressAt_ = now;
    }
    CheckSound(now);
    CheckGaps(runner, false);
}

void RunInvariants::Close(double now, bool ended, const RunnerView& runner) {
    CheckSound(now);
    // Whatever still owes a stop at the end has nothing left to stop it.
    if (stopOwed_) CheckSound(kInfinity);
    // Runs before the return below, so gaps are judged for won and lost runs too.
    CheckGaps(runner, true);
    // A run cut off early by some other limit breaks nothing: with a start at 2 s and a 30 s
    // bound, a cut at 31 s passes and one at 32 s is reported. A negative start means no
    // runner_start event was seen.
    if (ended || startedAt_ < 0 || now - startedAt_ < Deadline()) return;
    const eng::Vec3& p = runner.position;
    const std::string state(RunnerStateName(runner.state));
    const std::string stall =
        Stalled(now) ? Format(", not moving on for %.1f s", now - progressAt_) : std::string();
    Break(Invariant::Ends,
          Format("no win or death within %.1f s (%.0f units to the finish's end at %.1f units/s, "
                 "times %.0f); the runner was %s at (%.2f, %.2f, %.2f)%s",
                 Deadline(), course_.finishZ - course_.startZ, course_.forwardSpeed,
                 CourseFacts::kTimeFactor, state.c_str(), p.x, p.y, p.z, stall.c_str()));
}

}  // namespace longbar::sim
