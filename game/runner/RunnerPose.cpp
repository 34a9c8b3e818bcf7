/*
 * Turns a pose and a time into one rigid frame per limb. A state name is matched to a pose by the
 * words in it, the pose and time give a set of joint angles, and those angles are applied down a
 * chain: root, hips, legs, then chest, arms and head. Each rotation takes the next slot of the
 * caller's joint cache, so the slots are tied to the order of the calls and not to named joints.
 * That cache is the only thing carried from one placement to the next.
 */
#include "game/runner/RunnerPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"

namespace longbar {

using eng::Mat4;
using eng::Vec3;

namespace {

// Only `text` is lowered, so `word` must be given in lower case: "run" is found in "Running", but
// "Run" would never match. An empty word matches any text.
bool Contains(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < word.size() && match; ++k) {
            // std::tolower is undefined for negative values other than EOF, hence the cast before
            // a char that may be signed.
            match = std::tolower(static_cast<unsigned char>(text[i + k])) == word[k];
        }
        if (match) return true;
    }
    return false;
}

struct Angles {
    float hipL, hipR, kneeL, kneeR;              // degrees about X; + swings the limb forward
    float shoulderL, shoulderR, elbowL, elbowR;  // + raises the arm forward
    float spreadL, spreadR;                      // arm out to the side (about Z)
    // `bob` is a height added to the root, not an angle. `lean` tips the chest about X; `twist`
    // turns the hips by 0.3 of its value and the chest by all of it on top.
    float bob, lean, twist;
};

// Fields a pose does not set stay 0, which leaves that joint straight. In the swinging poses the
// last factor inside the sine is the number of full cycles per unit of `t`.
Angles PoseAngles(RunnerPose::Pose pose, float t) {
    using Pose = RunnerPose::Pose;
    Angles a{};
    switch (pose) {
        case Pose::Run: {
            float s = std::sin(t * 2 * 3.1415926f * 1.9f);
            a.hipL = 42 * s;
            a.hipR = -42 * s;
            // The knee bends more while its own leg is behind. At s = -1 the left hip is at -42
            // and its knee at -15 - 45 = -60, while the right leg, in front at +42, keeps its knee
            // at -15.
            a.kneeL = -15 - 45 * std::max(0.0f, -s);
            a.kneeR = -15 - 45 * std::max(0.0f, s);
            // Both hands stay on the stick in front of the chest.
            a.shoulderL = a.shoulderR = 75 + 6 * s;
            a.elbowL = a.elbowR = 20;
            a.spreadL = a.spreadR = 18;
            // The absolute value lifts the body twice per cycle, once for each leg's stride.
            a.bob = 0.05f * std::fabs(s);
            a.lean = 8;
            a.twist = 6 * s;
            break;
        }
        case Pose::Hang: {
            // Hanging from the stick overhead, legs swinging a little.
            float s = std::sin(t * 2 * 3.1415926f * 0.9f);
            a.shoulderL = a.shoulderR = 170;
            a.elbowL = a.elbowR = 5;
            a.spreadL = a.spreadR = 12;
            a.hipL = 18 + 12 * s;
            a.hipR = 10 - 12 * s;
            a.kneeL = a.kneeR = -25;
            a.bob = 0;
            break;
        }
        case Pose::Dance: {
            float s = std::sin(t * 2 * 3.1415926f * 1.6f);
            float c = std::cos(t * 2 * 3.1415926f * 1.6f);
            a.shoulderL = 150 + 25 * s;
            a.shoulderR = 150 - 25 * s;
            a.spreadL = a.spreadR = 35 + 15 * c;
            a.elbowL = a.elbowR = 25;
            a.hipL = 12 * s;
            a.hipR = -12 * s;
            // The cosine runs a quarter cycle apart from the sine, so the knees bend most (-20) as
            // the hips pass through 0 and least (-10) at the ends of the swing, where the bob
            // peaks at 0.08.
            a.kneeL = a.kneeR = -10 - 10 * std::fabs(c);
            a.bob = 0.08f * std::fabs(s);
            a.twist = 25 * s;
            break;
        }
        case Pose::Fall: {
            // Flailing: arms up and out, legs kicking.
            float s = std::sin(t * 2 * 3.1415926f * 3.0f);
            a.shoulderL = a.shoulderR = 150 + 20 * s;
            a.spreadL = a.spreadR = 55;
            a.elbowL = a.elbowR = 30;
            a.hipL = 30 * s;
            a.hipR = -30 * s;
            a.kneeL = a.kneeR = -40;
            break;
        }
        // The one pose that ignores `t`: the limbs hold still.
        case Pose::Limp:
            a.shoulderL = 120;
            a.shoulderR = 60;
            a.spreadL = a.spreadR = 50;
            a.hipL = 35;
            a.hipR = -10;
            a.kneeL = -50;
            a.kneeR = -20;
            a.lean = 25;
            break;
        case Pose::Idle: {
            float s = std::sin(t * 2 * 3.1415926f * 0.5f);
            a.shoulderL = a.shoulderR = 70;
            a.elbowL = a.elbowR = 25;
            a.spreadL = a.spreadR = 18;
            a.bob = 0.01f * s;
            break;
        }
    }
    return a;
}

// Shapes() sizes the boxes and Place() spaces the joints from these same lengths, so a change here
// keeps the segments meeting end to end.
constexpr float kLegUpper = 0.44f, kLegLower = 0.42f, kLegThick = 0.15f;
constexpr float kArmUpper = 0.32f, kArmLower = 0.3f, kArmThick = 0.12f;

// Turns a frame about an axis by degrees, at the next joint of `turns`: the
// cosine and sine are taken again only when the joint's angle changed.
class Turner {
  public:
    explicit Turner(RunnerPose::Turns& turns) : turns_(turns) {}

    Mat4 operator()(const Mat4& m, float degrees, const Vec3& axis) {
        // Place() makes 15 turns: 1 for the hips, 3 for each leg, 2 for the chest and 3 for each
        // arm. That is exactly kJointCount, and the index is not checked, so a turn added there
        // needs a larger count.
        auto& joint = turns_.joints[next_++];
        const float a = glm::radians(degrees);
        // The comparison is exact, without a tolerance, so a reused pair is what a fresh
        // calculation would give.
        if (!joint.taken || eng::BitsOf(a) != eng::BitsOf(joint.radians)) {
            joint.radians = a;
            joint.cos = std::cos(a);
            joint.sin = std::sin(a);
            joint.taken = true;
        }
        return RunnerPose::Rotated(m, joint.cos, joint.sin, axis);
    }

  private:
    RunnerPose::Turns& turns_;
    // Counts from 0 in each Turner, so every placement needs a new one to line up with the cached
    // joints.
    size_t next_ = 0;
};

// A two-segment limb hanging down from `pivot`, swung about X by `swing`,
// spread about Z by `spread`, bent at the middle joint by `bend`; both frames
// sit at the middle of their segment.
void TwoSegments(Turner& turn, const Mat4& parent, const Vec3& pivot, float swing, float spread,
                 float bend, float upperLen, float lowerLen, Mat4& upper, Mat4& lower) {
    // Each transform is applied in the frame left by the one before: the spread tilts the limb's
    // plane first, then the swing moves within that tilted plane.
    Mat4 m = glm::translate(parent, pivot);
    m = turn(m, spread, Vec3(0, 0, 1));
    // Positive swing moves the limb's lower end towards +Z (forward).
    m = turn(m, -swing, Vec3(1, 0, 0));
    upper = glm::translate(m, {0, -upperLen * 0.5f, 0});
    // Starts from `m`, the pivot's frame, because `upper` has already moved to the middle of its
    // segment. For a leg the knee lies 0.44 below the pivot and the lower box is centred 0.21
    // below the knee.
    Mat4 j = glm::translate(m, {0, -upperLen, 0});
    j = turn(j, -bend, Vec3(1, 0, 0));
    lower = glm::translate(j, {0, -lowerLen * 0.5f, 0});
}

}  // namespace

const std::array<RunnerPose::LimbShape, RunnerPose::kLimbCount>& RunnerPose::Shapes() {
    // Indexed by the value of Limb, so the rows must keep the enum's order.
    static constexpr std::array<LimbShape, kLimbCount> kShapes{{
        {"Hips", {0.36f, 0.16f, 0.22f}},
        {"Chest", {0.42f, 0.54f, 0.25f}},
        {"Head", {0.32f, 0.32f, 0.3f}},
        {"UpperArm_L", {kArmThick, kArmUpper, kArmThick}},
        {"LowerArm_L", {kArmThick * 0.9f, kArmLower, kArmThick * 0.9f}},
        {"UpperArm_R", {kArmThick, kArmUpper, kArmThick}},
        {"LowerArm_R", {kArmThick * 0.9f, kArmLower, kArmThick * 0.9f}},
        {"UpperLeg_L", {kLegThick, kLegUpper, kLegThick}},
        {"LowerLeg_L", {kLegThick * 0.9f, kLegLower, kLegThick * 0.9f}},
        {"UpperLeg_R", {kLegThick, kLegUpper, kLegThick}},
        {"LowerLeg_R", {kLegThick * 0.9f, kLegLower, kLegThick * 0.9f}},
    }};
    return kShapes;
}

// The first match wins, so a name holding two of the words takes the earlier test: "RunDance"
// gives Run. An empty name gives Idle.
RunnerPose::Pose RunnerPose::FromStateName(std::string_view state) {
    if (Contains(state, "run")) return Pose::Run;
    if (Contains(state, "hang")) return Pose::Hang;
    if (Contains(state, "fall")) return Pose::Fall;
    if (Contains(state, "dance") || Contains(state, "win")) return Pose::Dance;
    if (Contains(state, "dead") || Contains(state, "ragdoll")) return Pose::Limp;
    return Pose::Idle;
}

RunnerPose::Pose RunnerPose::Of(const eng::Animator* animator, std::string_view fallback) {
    // `fallback` is read only when there is no animator at all; one that is switched off gives
    // Limp whatever its state name says.
    if (!animator) return FromStateName(fallback);
    return animator->IsActiveAndEnabled() ? FromStateName(animator->GetCurrentStateName())
                                          : Pose::Limp;
}

Mat4 RunnerPose::Rotated(const Mat4& m, float c, float s, const Vec3& axis) {
    const Vec3 temp((1 - c) * axis);
    // Only the upper 3x3 part of `r` is filled in, and only that part is read below.
    Mat4 r;
    r[0][0] = c + temp[0] * axis[0];
    r[0][1] = temp[0] * axis[1] + s * axis[2];
    r[0][2] = temp[0] * axis[2] - s * axis[1];
    r[1][0] = temp[1] * axis[0] - s * axis[2];
    r[1][1] = c + temp[1] * axis[1];
    r[1][2] = temp[1] * axis[2] + s * axis[0];
    r[2][0] = temp[2] * axis[0] + s * axis[1];
    r[2][1] = temp[2] * axis[1] - s * axis[0];
    r[2][2] = c + temp[2] * axis[2];
    Mat4 out;
    out[0] = m[0] * r[0][0] + m[1] * r[0][1] + m[2] * r[0][2];
    out[1] = m[0] * r[1][0] + m[1] * r[1][1] + m[2] * r[1][2];
    out[2] = m[0] * r[2][0] + m[1] * r[2][1] + m[2] * r[2][2];
    // The translation column is copied unchanged, so the frame turns about its own origin. Callers
    // therefore translate to the joint first and rotate after.
    out[3] = m[3];
    return out;
}

// Writes all eleven frames, so `frames` may hold anything on entry. `turns` must belong to one
// body, or the cached angles keep missing.
void RunnerPose::Place(Pose pose, float time, Frames& frames, Turns& turns) {
    const Angles a = PoseAngles(pose, time);
    auto at = [&frames](Limb limb) -> Mat4& { return frames[static_cast<size_t>(limb)]; };
    Turner turn(turns);

    const Mat4 body = glm::translate(Mat4(1), {0, a.bob, 0});
    // `hips` stays the joint's frame, from which the legs and chest hang; only the limb's box is
    // offset from it. In Dance a twist of 25 turns the hips 7.5 degrees, and the chest ends at
    // 32.5 from the root.
    const Mat4 hips = turn(glm::translate(body, {0, 0.92f, 0}), a.twist * 0.3f, Vec3(0, 1, 0));
    at(Limb::Hips) = glm::translate(hips, {0, 0.02f, 0});
    TwoSegments(turn, hips, {-0.1f, 0, 0}, a.hipL, 0, a.kneeL, kLegUpper, kLegLower,
                at(Limb::UpperLegL), at(Limb::LowerLegL));
    TwoSegments(turn, hips, {0.1f, 0, 0}, a.hipR, 0, a.kneeR, kLegUpper, kLegLower,
                at(Limb::UpperLegR), at(Limb::LowerLegR));

    // The lean comes after the legs are placed and turns only the chest's frame, so the arms and
    // head tip with it while the legs stay under the hips.
    Mat4 chest = turn(glm::translate(hips, {0, 0.08f, 0}), a.lean, Vec3(1, 0, 0));
    chest = turn(chest, a.twist, Vec3(0, 1, 0));
    at(Limb::Chest) = glm::translate(chest, {0, 0.28f, 0});
    // Arms: + spread on the left arm turns it outwards (towards -X).
    TwoSegments(turn, chest, {-0.27f, 0.5f, 0}, a.shoulderL, -a.spreadL, -a.elbowL, kArmUpper,
                kArmLower, at(Limb::UpperArmL), at(Limb::LowerArmL));
    TwoSegments(turn, chest, {0.27f, 0.5f, 0}, a.shoulderR, a.spreadR, -a.elbowR, kArmUpper,
                kArmLower, at(Limb::UpperArmR), at(Limb::LowerArmR));

    // The head has no turn of its own and takes no joint slot; it follows the chest rigidly.
    at(Limb::Head) = glm::translate(chest, {0, 0.78f, 0});
}

}  // namespace longbar
