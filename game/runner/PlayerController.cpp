/*
 * Carries the runner and its stick through a level. Update probes the ground, handles landing,
 * take-off and the fall limit, and reads the drag; FixedUpdate applies saw cuts, the sideways
 * block and the move, then weighs the rail contacts the collision callbacks gathered.
 * speedMultiplier_ and forwardDirection_ are shared: landing, rails, finish and death set one or
 * both, and Move turns them into displacement. The stick's size lives in sides_ and reaches its
 * transform through CalculateStick, while NoteState folds the phase and the ground, rail and path
 * flags into one traced state.
 */
#include "game/runner/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/course/FinishStep.h"
#include "game/flow/GameManager.h"
#include "game/look/RunEffects.h"
#include "game/runner/CameraController.h"
#include "game/runner/MaterialAnim.h"
#include "game/runner/RagdollManager.h"
#include "game/runner/Saw.h"
#include "game/runner/Stick.h"
#include "game/runner/StickPart.h"
#include "game/ui/Haptics.h"
#include "game/ui/StickUpgrade.h"
#include "game/ui/UIManager.h"
#include "services/audio/HyperAudioEvent.h"
#include "services/pool/ParticlePool.h"
#include "services/pool/Pool.h"

namespace longbar {

namespace {
const eng::Name kIsOnGround("IsOnGround");
const eng::Name kIsFalling("IsFalling");
const eng::Name kIdleSpeed("IdleSpeed");
const eng::Name kDance("Dance");
constexpr float kDropPush = 7;           // units per second along +Z
constexpr float kDroppedCapsule = 0.7f;  // a dropped stick's capsule shrinks
// Headings closer than this are the same way: level rails report theirs with
// rounding noise well below it.
constexpr float kHeadingTurn = 1e-3f;
}  // namespace

PlayerController::PlayerController() {
    // Invoke and CancelInvoke refer to these methods by name, so each string here must match the
    // one at the call, such as "FixPos" in HitSaw or "EnableLava" in DropSide.
    Bind(RainbowLook::kEndCall, &PlayerController::GoNormalMode);
    Bind("FixPos", &PlayerController::FixPos);
    Bind("EnableSplinter", &PlayerController::EnableSplinter);
    Bind("EnableSideDrop", &PlayerController::EnableSideDrop);
    Bind("EnableLava", &PlayerController::EnableLava);
}
PlayerController::~PlayerController() = default;

void PlayerController::Visit(eng::FieldVisitor& v) {
    v.Field("ForwardSpd", ForwardSpd);
    v.Field("SideMovementSpd", SideMovementSpd);
    v.Field("Sensivity", Sensivity);
    v.Field("LavaDropAmount", LavaDropAmount);
    v.Field("DropRate", DropRate);
    v.Field("SideLimit", SideLimit);
    v.Field("GroundCheckDepth", GroundCheckDepth);
    v.Field("StickFixDuration", StickFixDuration);
    v.Field("StickFixDelay", StickFixDelay);
    v.Field("PlayerStick", PlayerStick);
    v.Field("Part", Part);
    v.Field("LandParticle", LandParticle);
    v.Field("GemParticle", GemParticle);
    v.Field("SpeedPs", SpeedPs);
    v.Field("PointParticles", PointParticles);
    v.Field("Ragdoll", Ragdoll);
    v.Field("PlayerMesh", PlayerMesh);
    v.Field("StickMesh", StickMesh);
    v.Field("StickAnim", StickAnim);
    v.Field("BlockLayer", BlockLayer);
    v.Field("GroundLayer", GroundLayer);
    v.Field("PlayerMats", PlayerMats);
    v.Field("GemCollect_SF", GemCollect_SF);
    v.Field("StickCollect_SF", StickCollect_SF);
    v.Field("StickSaw_SF", StickSaw_SF);
    v.Field("DieFall_SF", DieFall_SF);
    v.Field("DieHit_SF", DieHit_SF);
    v.Field("Finish_SF", Finish_SF);
    v.Field("Land_SF", Land_SF);
    v.Field("Lava_SF", Lava_SF);
    v.Field("LavaDeath_SF", LavaDeath_SF);
    v.Field("RailRiding_SF", RailRiding_SF);
    v.Field("NormalMat", NormalMat);
    v.Field("RainbowMat", RainbowMat);
    v.Field("RainbowTrail", RainbowTrail);
    v.Field("UpgradePS", UpgradePS);
    v.Field("PlatformBasePoint", PlatformBasePoint);
}

void PlayerController::Awake() {
    // One waiter made ahead and reused: Recentre awaits it on each pass of its loop.
    frameEnd_ = eng::WaitForEndOfFrame{};
    rb_ = gameObject().GetComponent<eng::Rigidbody>();
    anim_ = gameObject().GetComponent<eng::Animator>();
    effects_ = gameObject().GetComponent<RunEffects>();
    Instance = this;
    // Contacts pulse the pad all run long; the pulses' state is made here.
    Haptics::Prepare(engine());
}

void PlayerController::Start() {
    steering_.HeadFor(0);
    isOnGround_ = true;
    phase_ = Phase::Waiting;
    steering_.Bound(-SideLimit, SideLimit);
    // A zero multiplier removes the forward term in Move while the sideways term still applies;
    // StartMoving raises it to 1.
    speedMultiplier_ = 0;
    forwardDirection_ = transform().Forward();
    if (anim_) {
        anim_->SetBool(kIsOnGround, true);
        anim_->SetFloat(kIdleSpeed, 0);
    }
    // Remembered for TakePickup, which puts an adopted stick at this same local position.
    if (PlayerStick) stickStartPos_ = PlayerStick->transform().LocalPosition();
    // The body a dropped stick falls with, made now and left off: made at
    // the drop, it would be the run's allocation.
    if (PlayerStick && !PlayerStick->GetComponent<eng::Rigidbody>()) {
        PlayerStick->AddComponent<eng::Rigidbody>()->SetEnabled(false);
    }
    // Sets the two sides only; the stick's transform takes the size at the next CalculateStick,
    // which Update calls.
    sides_.SetBoth(StickUpgrade::GetStickSize());
    if (FinishStep* finish = FinishStep::Instance) {
        // The fall limit lies kDeadZoneDepth below the finish step, and Update ends the run of a
        // runner that drops under it.
        globalDeadZoneHeight_ = finish->transform().Position().y - kDeadZoneDepth;
    } else {
        // A level without a finish is an authoring error; keep the net
        // under the runner all the same.
        globalDeadZoneHeight_ = transform().Position().y - kDeadZoneDepth;
    }
    FillPools();
    NoteState();
}

void PlayerController::FillPools() {
    // Copies made now, while the level loads, are not made in the middle of
    // play; the counts cover the most any shipped level has out at once.
    if (Part) Pool::GetPool(*Part, kStickPiecesAhead);
    for (ParticlePool* effect : {LandParticle.Get(), GemParticle.Get()}) {
        if (effect) Pool::GetPool(*effect, kEffectsAhead);
    }
    for (const eng::Ref<ParticlePool>& effect : PointParticles) {
        if (effect) Pool::GetPool(*effect, kEffectsAhead);
    }
}

// The order of the tests decides: Dead and Finished win over a path lock, and a path lock wins
// over the ground flags. OnRails also needs a stick in hand, so an empty-handed runner off the
// ground is Airborne.
RunnerState PlayerController::State() const {
    switch (phase_) {
        case Phase::Dead:
            return RunnerState::Dead;
        case Phase::Finished:
            return RunnerState::Finished;
        case Phase::Waiting:
            return pathLocked_ ? RunnerState::PathLocked : RunnerState::Waiting;
        case Phase::Running:
            break;
    }
    if (pathLocked_) return RunnerState::PathLocked;
    if (isOnGround_) return RunnerState::Running;
    return PlayerStick && onRails_ ? RunnerState::OnRails : RunnerState::Airborne;
}

// Call this after changing anything State reads. It emits only on a change, and stateTraced_ lets
// the first call through whatever tracedState_ holds. The rail effect is switched here too, on
// entering and on leaving OnRails.
void PlayerController::NoteState() {
    const RunnerState state = State();
    if (stateTraced_ && state == tracedState_) return;
    stateTraced_ = true;
    tracedState_ = state;
    engine().GetTrace().Emit("runner_state", "state", RunnerStateName(state));
    if (effects_ && (state == RunnerState::OnRails) != ridingTraced_) {
        ridingTraced_ = state == RunnerState::OnRails;
        effects_->Rails(ridingTraced_);
    }
}

float PlayerController::StickWidth() const {
    return PlayerStick ? PlayerStick->transform().LocalScale().z : 0;
}

// The y scale is half the length: a scale of 2.5 is a stick 5 units long. The pickup and lava code
// work with that half directly.
float PlayerController::StickLength() const {
    return PlayerStick ? 2 * PlayerStick->transform().LocalScale().y : 0;
}

// ---- each frame: ground, fall limit, drag ------------------------------------

void PlayerController::Update() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    if (input && input->KeyWentDown(eng::Key::Space)) GoRainbowMode();
    CalculateStick();

    eng::RaycastHit hit;
    const bool grounded = GroundCheck(hit);
    if (grounded) {
        // Right crossed with the ground normal points forward along the surface: (1, 0, 0) and (0,
        // 1, 0) give (0, 0, 1). On a slope the result tilts with the ground, so Move follows it up
        // or down.
        forwardDirection_ = glm::normalize(glm::cross(transform().Right(), hit.normal));
    }
    if (!InPlay()) return;

    // Runs only on the frame where ground contact changes. Rail records from before the change
    // must not count afterwards, so they are cleared together with the flag and the ride sound.
    if (grounded != isOnGround_) {
        rails_.Reset();
        onRails_ = false;
        StopRideSound();
        isOnGround_ = grounded;
        if (anim_) anim_->SetBool(kIsOnGround, grounded);
        if (grounded) {
            Land(hit);
        } else {
            TakeOff();
        }
        NoteState();
    }
    // Landing on the finish ends the run; nothing below applies then.
    if (!InPlay()) return;

    if (transform().Position().y < globalDeadZoneHeight_) {
        Play(DieFall_SF);
        Die("fall");
        return;
    }
    if (rainbow_.On()) rainbow_.Scroll(eng::Time::DeltaTime(), RainbowMat.Get());
    // A locked runner ignores the drag; FollowPath aims the steering afresh when the path ends.
    if (pathLocked_ || !input) return;
    steering_.Read(*input, Sensivity);
}

// The ray starts one unit above the runner, so a body sunk a little into the ground still finds
// it. It therefore reaches GroundCheckDepth minus 1 below the runner's position.
bool PlayerController::GroundCheck(eng::RaycastHit& hit) const {
    const eng::Vec3 origin = transform().Position() + eng::kVec3Up;
    return eng::Physics::Raycast(origin, -eng::kVec3Up, hit, GroundCheckDepth, GroundLayer);
}

void PlayerController::Land(const eng::RaycastHit& hit) {
    if (hit.collider && hit.collider->CompareTag("Finish")) {
        FinishLanding(*hit.collider);
    } else {
        speedMultiplier_ = 1;
    }
    Haptics::Vibrate(kLandingPulseMs);
    if (anim_) anim_->SetBool(kIsFalling, false);
    if (SpeedPs) SpeedPs->Stop();
    // Limits on the ground are centred on the platform: with PlatformBasePoint 3 and SideLimit 2
    // the runner may steer between x 1 and x 5.
    steering_.Bound(PlatformBasePoint - SideLimit, PlatformBasePoint + SideLimit);
    eng::Vec3 position = transform().Position();
    // TakeOff adds the same kLandingSnap back, so the two have to change together.
    position.y = hit.point.y - kLandingSnap;
    transform().SetPosition(position);
    // Replaces the slope heading Update has just computed; the next grounded frame derives it from
    // the ground normal again.
    forwardDirection_ = transform().Forward();
    // On the ground the runner is moved by code only.
    if (rb_) rb_->constraints = eng::RigidbodyConstraints::FreezeAll;
    if (LandParticle) LandParticle->Play(position, kLandParticleSize, true);
    if (effects_) effects_->Land(position);
    Play(Land_SF);
    // FinishLanding has already changed the phase by now, so being out of play is what marks a
    // landing on the finish.
    engine().GetTrace().Emit("land", "y", position.y, "finish", !InPlay());
}

void PlayerController::TakeOff() {
    // The landing snap sank the body into the ground it just left; lifted
    // back out, the simulation does not shove it down and sideways off the
    // ground's edge when gravity takes over, and the stick meets the rails
    // gently.
    eng::Vec3 position = transform().Position();
    position.y += kLandingSnap;
    transform().SetPosition(position);
    if (SpeedPs) SpeedPs->Play();
    // Gravity takes over, so the stick can come to rest on rails.
    if (rb_) rb_->constraints = eng::RigidbodyConstraints::FreezeRotation;
    // The platform's limits mean nothing past its edge; RideRails sets new ones when a verdict
    // carries them.
    steering_.Unbound();
    engine().GetTrace().Emit("takeoff", "z", transform().Position().z);
}

void PlayerController::FinishLanding(eng::Collider& tile) {
    speedMultiplier_ = 0;
    Play(Finish_SF);
    const int multiplier = finish_.Land(tile);
    if (anim_) anim_->Play(kDance);
    engine().GetTrace().Emit("finish_landing", "multiplier", multiplier, "tile",
                             tile.gameObject().name);
    if (effects_) effects_->Stair(tile.transform().Position(), multiplier);
    if (UIManager* ui = UIManager::Instance) ui->ShowWinPanel(multiplier);
    // False keeps the OnStickChange listeners from being told of a length of 0 at the finish.
    if (PlayerStick) LetGo(false);
    phase_ = Phase::Finished;
}

// ---- each physics step: walls, the move, the rails ---------------------------

void PlayerController::FixedUpdate() {
    const float stepLength = eng::Time::FixedDeltaTime();
    // Cuts come first, so that the block check and the rails below work with the shortened stick.
    // BlockCheck in turn may replace the steering target, so it has to run before Move uses it.
    CutWithSaws();
    BlockCheck(steering_.LastDelta());
    if (!pathLocked_) Move(stepLength);
    // On the ground, or with no stick, the rail records are left as they are.
    if (isOnGround_ || !PlayerStick) return;
    RideRails(stepLength);
}

void PlayerController::Move(float stepLength) {
    // Forward and sideways motion is the code's alone; the simulation only
    // adds the fall and the rails' support. Contacts that shove the body
    // sideways would otherwise keep drifting it off the rails.
    if (eng::Rigidbody* body = rb_; body && !body->isKinematic) {
        body->SetVelocity({0, body->Velocity().y, 0});
    }
    eng::Vec3 position = transform().Position();
    position += forwardDirection_ * (ForwardSpd * speedMultiplier_ * stepLength);
    // Each step closes a fraction of the gap to the wanted x: a SideMovementSpd of 10 and a step
    // of 0.02 s give 0.2, so a gap of 1 shrinks to 0.8. The cap at 1 keeps a large product from
    // overshooting.
    const float fraction = std::min(1.0f, SideMovementSpd * stepLength);
    position.x += (steering_.DesiredX() - position.x) * fraction;
    transform().SetPosition(position);
}

void PlayerController::BlockCheck(float delta) {
    if (!PlayerStick) return;
    const eng::Vec3 position = transform().Position();
    // The ray starts at the runner's x, about 0.83 units above its position and half the stick's z
    // scale ahead of the stick's centre. It reaches half a stick length to the side.
    const eng::Vec3 origin(position.x, position.y + 1.0f / 3.0f + 0.5f,
                           PlayerStick->transform().Position().z + StickWidth() / 2);
    // Only the side of the last drag is checked; a delta of 0 checks the right.
    const eng::Vec3 direction = delta >= 0 ? eng::kVec3Right : -eng::kVec3Right;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(origin, direction, hit, StickLength() / 2, BlockLayer)) return;
    // With an obstacle at x 4 and a centred stick 6 long, the runner is sent to 4 - 3 = 1. If a
    // cut has left the stick at local x -0.5, its right end reaches only 2.5, and the target
    // becomes 1.5.
    const float side = hit.point.x >= position.x ? 1.0f : -1.0f;
    // The stick's end on that side stops at the obstacle; no limits apply.
    steering_.HeadFor(hit.point.x -
                      (side * StickLength() / 2 + PlayerStick->transform().LocalPosition().x));
}

void PlayerController::RideRails(float stepLength) {
    // A snapshot of the step before anything below changes it: a drop resets forwardDirection_,
    // and the correction of the move further down still needs the heading and speed used so far.
    RailRide::Situation now;
    now.step = stepLength;
    now.position = transform().Position();
    now.heading = forwardDirection_;
    now.bodyForward = transform().Forward();
    now.speed = speedMultiplier_;
    now.sideLimit = SideLimit;
    const RailRide::Verdict verdict = rails_.Weigh(now);
    // Has to be set before the drops below: LetGo clears it, and assigned afterwards it would stay
    // on with no stick in hand.
    onRails_ = verdict.count > 0;

    // Keeps the name of the rule that fired, so the drop can be traced after the rails entry of
    // the same step.
    const char* rule = nullptr;
    if (verdict.drop == RailRide::Drop::OneRail) {
        rule = "one_rail";
        eng::Log::Info("One rail drop");
        DropStick(true);
    } else if (verdict.drop == RailRide::Drop::Unbalanced) {
        rule = "unbalanced";
        eng::Log::Info("unbalanced drop");
        DropStick(true);
    }
    if (verdict.balanced) {
        Play(RailRiding_SF);
        // Tells StopRideSound that there is a sound to stop.
        rideSounding_ = true;
    }
    if (verdict.count < 2) StopRideSound();
    if (verdict.heading) {
        // This step's move went the old way. When the rails turn the heading
        // (a sloping pair met), the move is redone along them: carried level
        // past a falling rail, the stick would leave it again at once.
        const eng::Vec3 turn = *verdict.heading - now.heading;
        if (glm::dot(turn, turn) > kHeadingTurn * kHeadingTurn) {
            // Adds the difference between the new move and the old one. Turning from (0, 0, 1) to
            // (0, -0.6, 0.8) at 0.2 units per step adds (0, -0.12, -0.04). The speed is the one
            // from before the verdict, which is applied only afterwards.
            transform().SetPosition(transform().Position() +
                                    turn * (ForwardSpd * now.speed * stepLength));
        }
        forwardDirection_ = *verdict.heading;
    }
    // A verdict may leave heading, speed and limits unset; each one left unset keeps its present
    // value.
    if (verdict.speed) speedMultiplier_ = *verdict.speed;
    if (verdict.limits) steering_.Bound(verdict.limits->min, verdict.limits->max);

    eng::Trace& trace = engine().GetTrace();
    if (trace.Enabled()) {
        railNames_.clear();
        for (const RailContact& contact : rails_.Contacts()) railNames_.push_back(contact.Name);
        trace.Emit("rails", "count", verdict.count, "names", eng::Trace::Names(railNames_), "state",
                   verdict.state, "speed", speedMultiplier_, "x", transform().Position().x, "y",
                   transform().Position().y, "min", steering_.Min(), "max", steering_.Max());
        if (rule) trace.Emit("drop", "rule", rule);
    }
    // Comes after the trace, which still reads this step's contacts.
    rails_.EndStep();
    NoteState();
}

void PlayerController::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.collider && collision.collider->CompareTag("Saw")) {
        SawCollisionBegin(collision);
        return;
    }
    GatherRails(collision);
}

void PlayerController::OnCollisionStay(const eng::Collision& collision) {
    if (collision.collider && collision.collider->CompareTag("Saw")) {
        // A saw still touching only throws splinters: cuts happen when a
        // contact begins.
        if (!collision.contacts.empty()) MakeSplinter(collision.contacts.front().point);
        return;
    }
    GatherRails(collision);
}

void PlayerController::GatherRails(const eng::Collision& collision) {
    // The same condition under which FixedUpdate skips RideRails, so contacts are not collected
    // for a step that would not weigh them.
    if (isOnGround_ || !PlayerStick) return;
    // One throttled pulse is asked for per contact counted in Gather's result.
    for (int i = rails_.Gather(collision, GroundLayer, *PlayerStick); i > 0; --i) {
        Haptics::VibrateThrottled(20, 1);
    }
}

// ---- starting, stopping, moving -----------------------------------------------

void PlayerController::StartMoving() {
    speedMultiplier_ = 1;
    if (anim_) anim_->SetFloat(kIdleSpeed, 1);
    phase_ = Phase::Running;
    engine().GetTrace().Emit("runner_start");
    NoteState();
}

// Takes x and z from Pos and keeps the runner's own height. The steering is aimed at the new x as
// well, or Move would pull the runner back towards the old one.
void PlayerController::Teleport(const eng::Vec3& Pos) {
    const eng::Vec3 position = transform().Position();
    transform().SetPosition({Pos.x, position.y, Pos.z});
    steering_.HeadFor(Pos.x);
}

void PlayerController::Die(std::string_view cause) {
    // A runner already out of play ignores further causes, so the panel and the analytics call are
    // not repeated.
    if (!InPlay()) return;
    // LetGo(true) also reports a length of 0 to the OnStickChange listeners.
    if (PlayerStick) LetGo(true);
    phase_ = Phase::Dead;
    speedMultiplier_ = 0;
    // The animator goes off before the ragdoll goes on, so the two do not both pose the body.
    if (anim_) anim_->SetEnabled(false);
    if (Ragdoll) Ragdoll->ActiveRagDoll(true);
    if (SpeedPs) SpeedPs->Stop();
    engine().GetTrace().Emit("death", "cause", cause, "y", transform().Position().y);
    NoteState();
    if (CameraController* cam = CameraController::Instance) cam->Disconnect();
    if (UIManager* ui = UIManager::Instance) ui->ShowDeathPanel();
    if (GameManager* game = GameManager::Instance) game->SendAnalyticData(ProgressionStatus::Fail);
}

// Centred on x 0, unlike the limits Land sets, which are centred on PlatformBasePoint.
void PlayerController::ResetLimits() {
    steering_.Bound(-SideLimit, SideLimit);
}

void PlayerController::LockOnPath(std::vector<eng::Vec3> PathNodes) {
    if (PathNodes.empty()) return;
    // A new path replaces one still being followed; left running, the old routine would step the
    // shared path_ as well and move the body twice per step.
    if (following_) StopCoroutine(following_);
    if (rb_) rb_->isKinematic = true;
    pathLocked_ = true;
    steering_.Release();
    path_.Begin(std::move(PathNodes), transform());
    engine().GetTrace().Emit("path_lock", "nodes", path_.PointCount());
    NoteState();
    // The routine can reach its end inside this call. It then clears following_ itself, but the
    // assignment puts the finished handle back, which is why the test below clears it again.
    following_ = StartCoroutine(FollowPath());
    // A path with nothing left to follow ends the routine at once.
    if (!engine().Tasks().IsRunning(following_)) following_ = {};
}

eng::Routine PlayerController::FollowPath() {
    const eng::WaitForFixedUpdate nextStep{};
    // A ForwardSpd of 10 at multiplier 1 gives 8.5 units per second along the path. At multiplier
    // 0 the body stays where it is and the lock lasts.
    while (path_.Step(transform(), ForwardSpd * PathLock::kSpeedFactor * speedMultiplier_,
                      eng::Time::FixedDeltaTime())) {
        co_await nextStep;
    }
    pathLocked_ = false;
    if (rb_) rb_->isKinematic = false;
    // Aims the steering at the x where the path ended, so the first Move after the lock does not
    // slide the runner sideways.
    steering_.HeadFor(transform().Position().x);
    transform().SetRotation(eng::Quat(1, 0, 0, 0));
    engine().GetTrace().Emit("path_unlock", "x", transform().Position().x, "z",
                             transform().Position().z);
    following_ = {};
    NoteState();
}

// ---- the stick ----------------------------------------------------------------

void PlayerController::DropStick(bool UpdateCam) {
    if (!InPlay() || !PlayerStick) return;
    LetGo(UpdateCam);
    NoteState();
}

// PlayerStick must be set: it is dereferenced at once, and each caller tests it first. The phase
// is not looked at here.
void PlayerController::LetGo(bool UpdateCam) {
    eng::GameObject& stick = *PlayerStick;
    // The glow object is switched off and detached, but StickAnim goes on pointing at it, so
    // TakePickup can hang it on the next stick.
    if (StickAnim) {
        StickAnim->gameObject().SetActive(false);
        StickAnim->transform().SetParent(nullptr, true);
    }
    if (anim_) anim_->SetBool(kIsFalling, true);
    stick.transform().SetParent(nullptr, true);
    forwardDirection_ = transform().Forward();
    eng::Rigidbody* body = stick.GetComponent<eng::Rigidbody>();
    // Start gives the first stick a switched-off body; an adopted pickup may have none and gets
    // one here.
    if (!body) body = stick.AddComponent<eng::Rigidbody>();
    body->SetEnabled(true);
    body->isKinematic = false;
    body->constraints = eng::RigidbodyConstraints::None;
    // Applied as a change of velocity, the push does not depend on the stick's mass.
    body->AddForce(eng::kVec3Forward * kDropPush, eng::ForceMode::VelocityChange);
    if (auto* capsule = stick.GetComponent<eng::CapsuleCollider>()) {
        // Scales the present height, so a capsule 2 units high becomes 1.4.
        capsule->SetHeight(capsule->Height() * kDroppedCapsule);
    }
    // The 0 is passed outright because StickLength would still give the old length: PlayerStick is
    // cleared only on the next line.
    if (UpdateCam) NotifyStickChange(0);
    PlayerStick = nullptr;
    // A dropped stick keeps the look it had; rainbow mode no longer reaches it.
    StickMesh = nullptr;
    onRails_ = false;
    StopRideSound();
    engine().GetTrace().Emit("stick_drop");
}

// sides_ holds the true size and the transform follows it. StickLength reads the transform, so
// call this after changing sides_ whenever the new length is needed in the same frame.
void PlayerController::CalculateStick() {
    if (PlayerStick) sides_.ShowOn(PlayerStick->transform());
}

void PlayerController::AddStick(float Length) {
    sides_.Grow(Length);
    CalculateStick();
}

void PlayerController::SetStickLength(float Amount) {
    // Amount is a half-length, applied to both sides; TakePickup passes a pickup's y scale to the
    // same call.
    sides_.SetBoth(Amount);
    CalculateStick();
    if (MaterialAnim* glow = StickAnim) glow->Glow();
    if (UpgradePS) UpgradePS->Play();
}

void PlayerController::SawCollisionBegin(const eng::Collision& collision) {
    if (collision.contacts.empty() || !collision.collider) return;
    const eng::ContactPoint& first = collision.contacts.front();
    const float d = glm::dot(first.normal, eng::kVec3Right);
    // Square to the stick's end face: the saw grazes the end and cannot cut.
    if (d == 1.0f || d == -1.0f) {
        MakeSplinter(first.point);
        return;
    }
    eng::GameObject& saw = collision.collider->gameObject();
    if (rainbow_.On()) {
        // In rainbow mode the saw is destroyed and the stick keeps its length.
        if (Saw* component = saw.GetComponentInParent<Saw>()) component->DestroySaw();
        return;
    }
    // Only records the touch. The cut itself is made by CutWithSaws at the start of a physics
    // step, outside the collision callback.
    sides_.SawTouched(SawContact(saw.transform().Position(), Saw::CutLengthOf(saw)));
}

void PlayerController::CutWithSaws() {
    if (!sides_.HasSaws()) return;
    // Room for two contacts, so TakeSaws must not hand out more than that.
    SawContact cutting[2];
    const int n = sides_.TakeSaws(transform().Position().x, cutting);
    for (int i = 0; i < n; ++i) HitSaw(cutting[i]);
}

void PlayerController::HitSaw(const SawContact& saw) {
    if (!PlayerStick) return;
    const eng::Vec3 position = transform().Position();
    // Where the runner was one physics step earlier, when the saw met the stick.
    const eng::Vec3 base = position - forwardDirection_ * (ForwardSpd * speedMultiplier_ *
                                                           eng::Time::FixedDeltaTime());
    const float y = PlayerStick->transform().Position().y;
    // The sign picks the side and the size says how far out the saw is: a runner at x 1 and a saw
    // at x 3 give a cut on the right, 2 units from the runner.
    const float offset = saw.HitPosition.x - position.x;
    const bool rightSide = offset > 0;
    const float cut = sides_.Cut(rightSide, std::abs(offset), saw.SawLength);
    // A touch that takes nothing leaves a re-centring under way to finish:
    // only a cut schedules the next one.
    if (cut <= 0) return;
    // Recentre works out its shift once, from the sides as they were at its start. After a cut
    // that amount is out of date, so the routine is stopped.
    if (recentring_) {
        StopCoroutine(recentring_);
        recentring_ = {};
    }
    const float remaining = rightSide ? sides_.Right() : sides_.Left();
    const eng::Vec3 side = rightSide ? eng::kVec3Right : -eng::kVec3Right;
    // The piece begins where the shortened side ends. With 1.5 remaining and 1 cut off it spans
    // 1.5 to 2.5 from the runner, so its centre is at 2; the cut effect below goes to the inner
    // end, at 1.5.
    const eng::Vec3 pieceCentre = eng::Vec3(base.x, y, base.z) + side * (cut / 2 + remaining);
    Haptics::Vibrate(100);
    SpawnPiece(pieceCentre, cut, false);
    if (effects_) effects_->Cut(pieceCentre - side * (cut / 2));
    CalculateStick();
    Play(StickSaw_SF);
    engine().GetTrace().Emit("cut", "side", rightSide ? "right" : "left", "cut", cut, "right",
                             sides_.Right(), "left", sides_.Left(), "length", StickLength());
    if (!OnStickChange.empty()) NotifyStickChange(StickLength());
    // Restarts the delay, so several cuts within StickFixDelay lead to one re-centring, timed from
    // the last of them.
    CancelInvoke("FixPos");
    Invoke("FixPos", StickFixDelay);
}

void PlayerController::FixPos() {
    if (!PlayerStick) return;
    // A stick whose centre lies left of the runner will move right when centred, so the right is
    // the side that needs room.
    const eng::Vec3 direction =
        PlayerStick->transform().LocalPosition().x < 0 ? eng::kVec3Right : -eng::kVec3Right;
    const eng::Vec3 origin = transform().Position() + eng::kVec3Up * 0.5f;
    if (eng::Physics::Raycast(origin, direction, StickLength() / 2, BlockLayer)) {
        // The centred stick would reach into the obstacle: try again later.
        CancelInvoke("FixPos");
        Invoke("FixPos", StickFixDelay);
        engine().GetTrace().Emit("recentre_blocked");
        return;
    }
    if (recentring_) StopCoroutine(recentring_);
    recentring_ = StartCoroutine(Recentre());
    // A duration shorter than the frame ends the routine at once.
    if (!engine().Tasks().IsRunning(recentring_)) recentring_ = {};
}

eng::Routine PlayerController::Recentre() {
    if (!PlayerStick) {
        recentring_ = {};
        co_return;
    }
    engine().GetTrace().Emit("recentre", "right", sides_.Right(), "left", sides_.Left());
    float time = 0;
    // Half the difference between the sides: left 3 and right 1 give 1, and moving that much
    // across leaves 2 and 2.
    const float delta = (sides_.Left() + sides_.Right()) / 2 - sides_.Right();
    while (time < StickFixDuration) {
        // The steps add up to exactly the duration, so the sides end equal.
        const float step = std::min(eng::Time::DeltaTime(), StickFixDuration - time);
        time += step;
        sides_.Shift(delta * step / StickFixDuration);
        CalculateStick();
        co_await frameEnd_;
    }
    // Cleared at the end so that HitSaw and FixPos do not try to stop a routine that is already
    // over.
    recentring_ = {};
}

void PlayerController::MakeSplinter(const eng::Vec3& Pos) {
    // A touching saw can call this on every physics step; the flag lets one splinter through per
    // kSplinterCooldown.
    if (!canMakeSplinter_) return;
    canMakeSplinter_ = false;
    SpawnPiece(Pos, kSplinterLength, true);
    Invoke("EnableSplinter", kSplinterCooldown);
}

void PlayerController::EnableSplinter() {
    canMakeSplinter_ = true;
}

void PlayerController::SpawnPiece(const eng::Vec3& pos, float length, bool splinter) {
    if (StickPart* part = Part) part->Create(pos, length, splinter);
}

// ---- pickups and hazards ------------------------------------------------------

void PlayerController::OnTriggerEnter(eng::Collider& other) {
    // A collider has one tag, so at most one of these acts.
    if (other.CompareTag("Stick")) {
        TakePickup(other);
    } else if (other.CompareTag("Saw")) {
        HitSawVolume(other);
    } else if (other.CompareTag("DeadZone")) {
        Play(DieFall_SF);
        Die("deadzone");
    } else if (other.CompareTag("Gem")) {
        TakeGem(other);
    } else if (other.CompareTag("Lava")) {
        AddLava(1);
    }
}

void PlayerController::OnTriggerStay(eng::Collider& other) {
    // Repeats for as long as the overlap lasts; DropSide sets its own pace through DropRate.
    if (other.CompareTag("Lava")) DropSide();
}

void PlayerController::OnTriggerExit(eng::Collider& other) {
    if (other.CompareTag("Lava")) AddLava(-1);
}

void PlayerController::TakePickup(eng::Collider& pickupCollider) {
    eng::GameObject& pickup = pickupCollider.gameObject();
    const float half = pickup.transform().LocalScale().y;
    // Read before an adopted pickup is moved into the runner's hands, so the effects play where it
    // lay.
    const eng::Vec3 where = pickup.transform().Position();
    // Stored now because PlayerStick is assigned below, and the trace still has to tell whether
    // the runner came empty-handed. If so, the pickup itself becomes the stick; otherwise it only
    // adds length and is switched off.
    const bool adopted = !PlayerStick;
    if (adopted) {
        if (Stick* flying = pickup.GetComponent<Stick>()) flying->StopFlight();
        pickup.transform().SetParent(&transform(), true);
        pickup.transform().SetLocalPosition(stickStartPos_);
        pickup.SetLayer(0);
        // A trigger would fall through the rails; held, the bar is solid.
        pickupCollider.SetIsTrigger(false);
        PlayerStick = &pickup;
        // The looks follow the stick in hand: rainbow mode colours this one
        // from now on, and already does if it is on.
        StickMesh = pickup.GetComponent<eng::MeshRenderer>();
        rainbow_.Dress(RainbowParts());
        if (MaterialAnim* glow = StickAnim) {
            glow->transform().SetParent(&pickup.transform(), false);
            glow->transform().SetLocalPosition(eng::kVec3Zero);
            glow->transform().SetLocalScale(eng::kVec3One);
            glow->gameObject().SetActive(true);
        }
        // An adopted bar keeps its own size, whatever the lost stick measured.
        sides_.SetBoth(half);
    } else {
        pickup.SetActive(false);
        if (MaterialAnim* glow = StickAnim) glow->Glow();
        sides_.Grow(half);
        CalculateStick();
    }
    Play(StickCollect_SF);
    Haptics::Vibrate(30);
    NotifyStickChange(StickLength());
    // Exact comparisons: the three authored sizes, anything else counts one.
    int count = 1;
    size_t effect = 0;
    // For these two sizes the count equals the full length: 2 x 1 = 2 and 2 x 2.5 = 5.
    if (half == 1.0f) {
        count = 2;
        effect = 1;
    } else if (half == 2.5f) {
        count = 5;
        effect = 2;
    }
    engine().GetTrace().Emit("pickup", "name", pickup.name, "scale", half, "count", count,
                             "adopted", adopted, "length", StickLength());
    if (UIManager* ui = UIManager::Instance) {
        ui->ManageToast();
        ui->CollectStick(count);
    }
    // A level may list fewer effects than there are sizes, or leave one unset; the pickup then
    // plays none.
    if (effect < PointParticles.size() && PointParticles[effect]) {
        PointParticles[effect]->Play(where, 1, true);
    }
    if (effects_) effects_->Pickup(where, count);
}

void PlayerController::HitSawVolume(eng::Collider& saw) {
    Haptics::Vibrate(50);
    const eng::Vec3 origin = transform().Position() + eng::kVec3Up * 0.5f;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(origin, eng::kVec3Forward, hit, 1, BlockLayer)) return;
    // The sum is zero when the surface faces straight back at the runner, with normal (0, 0, -1).
    // The limit on the squared length allows a deviation of 1e-5, so only a head-on hit goes
    // further.
    const eng::Vec3 off = hit.normal + eng::kVec3Forward;
    if (glm::dot(off, off) >= 1e-10f) return;  // met at an angle: harmless
    if (rainbow_.On()) {
        if (Saw* component = saw.gameObject().GetComponentInParent<Saw>()) component->DestroySaw();
        return;
    }
    Play(DieHit_SF);
    Die("saw");
}

void PlayerController::TakeGem(eng::Collider& gem) {
    const eng::Vec3 where = gem.transform().Position();
    Haptics::VibrateThrottled(20, 1);
    if (GemParticle) GemParticle->Play(where, 1, true);
    if (UIManager* ui = UIManager::Instance) ui->CollectGem(where, 1);
    gem.gameObject().SetActive(false);
    Play(GemCollect_SF);
    engine().GetTrace().Emit("gem", "name", gem.gameObject().name);
}

// Counts the lava volumes the runner is in. Passing from one into an overlapping one goes 1, 2, 1,
// so the sound is not stopped in between; it stops when the count is back at 0.
void PlayerController::AddLava(int amount) {
    lavaVolumes_ += amount;
    if (lavaVolumes_ == 0) Stop(Lava_SF);
    if (lavaVolumes_ == 1) Play(Lava_SF);
}

void PlayerController::DropSide() {
    if (!canCutSides_ || !InPlay()) return;
    // Lava takes one bite per DropRate, however many volumes or physics steps report the contact.
    canCutSides_ = false;
    Invoke("EnableSideDrop", DropRate);
    const float half = PlayerStick ? PlayerStick->transform().LocalScale().y : 0;
    // With a LavaDropAmount of 0.5 each side loses 0.25 per bite. A stick with less than that on a
    // side cannot pay, and an empty-handed runner counts as 0, so both end in death.
    if (half < LavaDropAmount / 2) {
        engine().GetTrace().Emit("lava_tick", "length", StickLength(), "melted", true);
        Play(LavaDeath_SF);
        DropStick(true);
        Die("lava");
        return;
    }
    if (canPlayLava_) {
        Play(Lava_SF);
        Haptics::VibrateThrottled(20, 1);
        canPlayLava_ = false;
        // The sound is held back until the clip has had time to finish. With no event or no clip
        // the delay stays 0.
        float clipLength = 0;
        if (Lava_SF) {
            if (auto clip = Lava_SF->Clip()) clipLength = clip->length;
        }
        Invoke("EnableLava", clipLength);
    }
    const float melt = LavaDropAmount / 2;
    sides_.Melt(melt);
    CalculateStick();
    const eng::Vec3 centre = PlayerStick->transform().Position();
    // Uses the length after melting: with 3 units left and 0.25 melted, each piece is centred
    // 0.125 + 1.5 = 1.625 from the stick's centre, just beyond its end.
    const float reach = melt / 2 + StickLength() / 2;
    SpawnPiece(centre + eng::kVec3Right * reach, melt, false);
    SpawnPiece(centre - eng::kVec3Right * reach, melt, false);
    if (effects_) {
        effects_->Melt(centre + eng::kVec3Right * reach);
        effects_->Melt(centre - eng::kVec3Right * reach);
    }
    engine().GetTrace().Emit("lava_tick", "length", StickLength(), "melted", false);
    NotifyStickChange(StickLength());
}

void PlayerController::EnableSideDrop() {
    canCutSides_ = true;
}

void PlayerController::EnableLava() {
    canPlayLava_ = true;
}

// ---- looks --------------------------------------------------------------------

RainbowLook::Parts PlayerController::RainbowParts() const {
    RainbowLook::Parts parts;
    parts.stickMesh = StickMesh;
    parts.normal = std::static_pointer_cast<eng::Material>(NormalMat.GetAsset());
    parts.rainbow = std::static_pointer_cast<eng::Material>(RainbowMat.GetAsset());
    parts.trail = RainbowTrail;
    return parts;
}

void PlayerController::GoRainbowMode() {
    // Schedules GoNormalMode, which the constructor binds under this name.
    Invoke(RainbowLook::kEndCall, RainbowLook::kDuration);
    rainbow_.TurnOn(RainbowParts(), engine().GetTrace());
}

void PlayerController::GoNormalMode() {
    rainbow_.TurnOff(RainbowParts(), engine().GetTrace());
}

void PlayerController::SetCharacter(std::string_view CharacterMesh) {
    if (PlayerMesh) character_.Apply(*PlayerMesh, CharacterMesh, PlayerMats);
}

void PlayerController::NotifyStickChange(float length) {
    // Runs over the live list, so a listener should not alter OnStickChange from inside its call.
    // Empty entries are skipped.
    for (auto& listener : OnStickChange) {
        if (listener) listener(length);
    }
}

// Sounds are optional: an unset reference plays nothing, so callers need no test of their own.
void PlayerController::Play(const eng::AssetRef<HyperAudioEvent>& sound) {
    if (sound) sound->PlayClip();
}

void PlayerController::Stop(const eng::AssetRef<HyperAudioEvent>& sound) {
    if (sound) sound->StopClip();
}

void PlayerController::StopRideSound() {
    // RideRails calls this on each step with fewer than two rails, so the flag turns the repeated
    // calls away before they reach the sound.
    if (!rideSounding_) return;
    rideSounding_ = false;
    Stop(RailRiding_SF);
}

}  // namespace longbar
