#include "game/runner/PlayerController.h"

#include "game/runner/CharacterLook.h"
#include "game/runner/FinishLander.h"
#include "game/runner/PathLock.h"
#include "game/runner/RainbowLook.h"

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

namespace longbar {

namespace {
const eng::Name kIsOnGround("IsOnGround");
const eng::Name kIsFalling("IsFalling");
const eng::Name kIdleSpeed("IdleSpeed");
constexpr float kDropPush = 7;           // units per second along +Z
constexpr float kDroppedCapsule = 0.7f;  // a dropped stick's capsule shrinks
}  // namespace

PlayerController::PlayerController() {
    Bind("GoNormalMode", &PlayerController::GoNormalMode);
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
    // Created once and reused: a step never allocates for its contacts.
    FrameRailCollisions.reserve(8);
    FrameSawCollision.reserve(8);
    FrameEnd = eng::WaitForEndOfFrame{};
    rb = gameObject().GetComponent<eng::Rigidbody>();
    Anim = gameObject().GetComponent<eng::Animator>();
    Instance = this;
}

void PlayerController::Start() {
    DesiredX = 0;
    IsOnGround = true;
    IsDead = true;
    MinLimit = -SideLimit;
    MaxLimit = SideLimit;
    SpeedMultiplier = 0;
    ForwardDirection = transform().Forward();
    if (Anim) {
        Anim->SetBool(kIsOnGround, true);
        Anim->SetFloat(kIdleSpeed, 0);
    }
    if (PlayerStick) StickStartPos = PlayerStick->transform().LocalPosition();
    RightLength = LeftLength = StickUpgrade::GetStickSize();
    if (FinishStep* finish = FinishStep::Instance) {
        GlobalDeadZoneHeight = finish->transform().Position().y - kDeadZoneDepth;
    } else {
        // A level without a finish is an authoring error; keep the net
        // under the runner all the same.
        GlobalDeadZoneHeight = transform().Position().y - kDeadZoneDepth;
    }
}

float PlayerController::StickWidth() const {
    return PlayerStick ? PlayerStick->transform().LocalScale().z : 0;
}

float PlayerController::StickLength() const {
    return PlayerStick ? 2 * PlayerStick->transform().LocalScale().y : 0;
}

void PlayerController::Update() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    if (input && input->KeyWentDown(eng::Key::Space)) GoRainbowMode();
    CalculateStick();

    eng::RaycastHit hit;
    const bool grounded = GroundCheck(hit);
    if (grounded) {
        ForwardDirection = glm::normalize(glm::cross(transform().Right(), hit.normal));
    }
    if (IsDead) return;

    if (grounded != IsOnGround) {
        FrameRailCollisions.clear();
        IsOnGround = grounded;
        UnBalancedTimer = 0;
        OneRailTimer = 0;
        if (Anim) Anim->SetBool(kIsOnGround, grounded);
        if (grounded) {
            Land(hit);
        } else {
            TakeOff();
        }
    }
    // Landing on the finish ends the run; nothing below applies then.
    if (IsDead) return;

    if (transform().Position().y < GlobalDeadZoneHeight) {
        Play(DieFall_SF);
        Die("fall");
        return;
    }
    if (RainbowMode) RainbowLook::Scroll(*this, eng::Time::DeltaTime());
    if (LockInput) return;
    ReadDrag();
}

bool PlayerController::GroundCheck(eng::RaycastHit& hit) const {
    const eng::Vec3 origin = transform().Position() + eng::kVec3Up;
    return eng::Physics::Raycast(origin, -eng::kVec3Up, hit, GroundCheckDepth, GroundLayer);
}

void PlayerController::ReadDrag() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    if (!input || input->ScreenWidth() <= 0) return;
    // Screen-width units: the same drag moves the runner as far on any
    // screen shape.
    const eng::Vec3 pointer =
        eng::Vec3(input->PointerPosition(), 0) / static_cast<float>(input->ScreenWidth());
    if (input->PointerWentDown() && !IsDraging) {
        IsDraging = true;
        DragPrePos = pointer;
    }
    if (input->PointerHeld() && IsDraging) {
        CurrentDelta = (pointer - DragPrePos) * Sensivity;
        DesiredX = std::clamp(DesiredX + CurrentDelta.x, MinLimit, MaxLimit);
        DragPrePos = pointer;
    }
    if (input->PointerWentUp() && IsDraging) {
        CurrentDelta = (pointer - DragPrePos) * Sensivity;
        IsDraging = false;
    }
}

void PlayerController::Land(const eng::RaycastHit& hit) {
    if (hit.collider && hit.collider->CompareTag("Finish")) {
        FinishLanding(*hit.collider);
    } else {
        SpeedMultiplier = 1;
    }
    Haptics::Vibrate(kLandingPulseMs);
    if (Anim) Anim->SetBool(kIsFalling, false);
    if (SpeedPs) SpeedPs->Stop();
    MinLimit = PlatformBasePoint - SideLimit;
    MaxLimit = PlatformBasePoint + SideLimit;
    eng::Vec3 position = transform().Position();
    position.y = hit.point.y - kLandingSnap;
    transform().SetPosition(position);
    ForwardDirection = transform().Forward();
    // On the ground the runner is moved by code only.
    if (rb) rb->constraints = eng::RigidbodyConstraints::FreezeAll;
    if (LandParticle) LandParticle->Play(position, kLandParticleSize, true);
    Play(Land_SF);
    engine().GetTrace().Emit("land", "y", position.y, "finish", IsDead);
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
    if (rb) rb->constraints = eng::RigidbodyConstraints::FreezeRotation;
    MinLimit = -kInfinity;
    MaxLimit = kInfinity;
    engine().GetTrace().Emit("takeoff", "z", transform().Position().z);
}

void PlayerController::FinishLanding(eng::Collider& tile) {
    longbar::FinishLander::Land(*this, tile);
}

void PlayerController::FixedUpdate() {
    const float stepLength = eng::Time::FixedDeltaTime();
    ResolveSaws();
    BlockCheck(CurrentDelta.x);
    if (!LockInput) Move(stepLength);
    // On the ground, or with no stick, the rail list is left as it is.
    if (IsOnGround || !PlayerStick) return;
    EvaluateRails(stepLength);
}

void PlayerController::Move(float stepLength) {
    // Forward and sideways motion is the code's alone; the simulation only
    // adds the fall and the rails' support. Contacts that shove the body
    // sideways would otherwise keep drifting it off the rails.
    if (eng::Rigidbody* body = rb; body && !body->isKinematic) {
        body->SetVelocity({0, body->Velocity().y, 0});
    }
    eng::Vec3 position = transform().Position();
    position += ForwardDirection * (ForwardSpd * SpeedMultiplier * stepLength);
    const float fraction = std::min(1.0f, SideMovementSpd * stepLength);
    position.x += (DesiredX - position.x) * fraction;
    transform().SetPosition(position);
}

void PlayerController::BlockCheck(float delta) {
    if (!PlayerStick) return;
    const eng::Vec3 position = transform().Position();
    const eng::Vec3 origin(position.x, position.y + 1.0f / 3.0f + 0.5f,
                           PlayerStick->transform().Position().z + StickWidth() / 2);
    const eng::Vec3 direction = delta >= 0 ? eng::kVec3Right : -eng::kVec3Right;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(origin, direction, hit, StickLength() / 2, BlockLayer)) return;
    const float side = hit.point.x >= position.x ? 1.0f : -1.0f;
    // The stick's end on that side stops at the obstacle; no limits apply.
    DesiredX =
        hit.point.x - (side * StickLength() / 2 + PlayerStick->transform().LocalPosition().x);
}

void PlayerController::StartMoving() {
    SpeedMultiplier = 1;
    if (Anim) Anim->SetFloat(kIdleSpeed, 1);
    IsDead = false;
    engine().GetTrace().Emit("runner_start");
}

void PlayerController::Teleport(const eng::Vec3& Pos) {
    const eng::Vec3 position = transform().Position();
    transform().SetPosition({Pos.x, position.y, Pos.z});
    DesiredX = Pos.x;
}

void PlayerController::Die(std::string_view cause) {
    if (IsDead) return;
    if (PlayerStick) DropStick(true);
    IsDead = true;
    SpeedMultiplier = 0;
    if (Anim) Anim->SetEnabled(false);
    if (Ragdoll) Ragdoll->ActiveRagDoll(true);
    if (SpeedPs) SpeedPs->Stop();
    engine().GetTrace().Emit("death", "cause", cause, "y", transform().Position().y);
    if (CameraController* cam = CameraController::Instance) cam->Disconnect();
    if (UIManager* ui = UIManager::Instance) ui->ShowDeathPanel();
    if (GameManager* game = GameManager::Instance) game->SendAnalyticData(ProgressionStatus::Fail);
}

void PlayerController::DropStick(bool UpdateCam) {
    if (IsDead || !PlayerStick) return;
    eng::GameObject& stick = *PlayerStick;
    if (StickAnim) {
        StickAnim->gameObject().SetActive(false);
        StickAnim->transform().SetParent(nullptr, true);
    }
    if (Anim) Anim->SetBool(kIsFalling, true);
    stick.transform().SetParent(nullptr, true);
    ForwardDirection = transform().Forward();
    eng::Rigidbody* body = stick.GetComponent<eng::Rigidbody>();
    if (!body) body = stick.AddComponent<eng::Rigidbody>();
    body->isKinematic = false;
    body->constraints = eng::RigidbodyConstraints::None;
    body->AddForce(eng::kVec3Forward * kDropPush, eng::ForceMode::VelocityChange);
    if (auto* capsule = stick.GetComponent<eng::CapsuleCollider>()) {
        capsule->height *= kDroppedCapsule;
    }
    if (UpdateCam) NotifyStickChange(0);
    PlayerStick = nullptr;
    engine().GetTrace().Emit("stick_drop");
}

void PlayerController::CalculateStick() {
    if (!PlayerStick) return;
    eng::Transform& stick = PlayerStick->transform();
    eng::Vec3 scale = stick.LocalScale();
    scale.y = (RightLength + LeftLength) / 2;
    stick.SetLocalScale(scale);
    eng::Vec3 position = stick.LocalPosition();
    position.x = (RightLength - LeftLength) / 2;
    stick.SetLocalPosition(position);
}

void PlayerController::AddStick(float Length) {
    RightLength += Length;
    LeftLength += Length;
    CalculateStick();
}

void PlayerController::SetStickLength(float Amount) {
    RightLength = LeftLength = Amount;
    CalculateStick();
    if (MaterialAnim* glow = StickAnim) glow->Glow();
    if (UpgradePS) UpgradePS->Play();
}

// ---- rails ------------------------------------------------------------------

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
    if (IsOnGround) return;
    for (const eng::ContactPoint& contact : collision.contacts) {
        const eng::Collider* rail =
            contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!rail) continue;
        // The body brushing the edge of the ground it just left is no rail.
        if ((1 << rail->gameObject().layer) & GroundLayer) continue;
        const std::string& name = rail->gameObject().name;
        // One record per rail and step: the first point reported for it.
        for (const RailContact& known : FrameRailCollisions) {
            if (known.Name == name) return;
        }
        FrameRailCollisions.emplace_back(contact.point, rail->transform().Forward(), name);
        Haptics::VibrateThrottled(20, 1);
    }
}

void PlayerController::EvaluateRails(float stepLength) {
    // Half a step of slack so that summed step lengths still meet the count.
    const float slack = stepLength * 0.5f;
    const size_t count = FrameRailCollisions.size();
    const float x = transform().Position().x;
    const char* rule = nullptr;
    const char* state = "air";

    if (count == 1) {
        state = "one_rail";
        OneRailTimer += stepLength;
        if (OneRailTimer >= kOneRailSteps * stepLength - slack) {
            rule = "one_rail";
            eng::Log::Info("One rail drop");
            DropStick(true);
        }
        MinLimit = -kInfinity;
        MaxLimit = kInfinity;
        const eng::Vec3 axis = FrameRailCollisions.front().normal;
        const auto lengthSq = [](const eng::Vec3& v) { return glm::dot(v, v); };
        if (lengthSq(axis - eng::kVec3Forward) < 1e-10f ||
            lengthSq(axis + eng::kVec3Forward) < 1e-10f) {
            ForwardDirection = eng::kVec3Forward;
        } else {
            ForwardDirection = glm::normalize(glm::cross(-axis, eng::kVec3Right));
        }
    } else if (count >= 2) {
        const RailContact* right = nullptr;
        const RailContact* left = nullptr;
        float rightOffset = 0;
        float leftOffset = 0;
        for (const RailContact& contact : FrameRailCollisions) {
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
            state = "balanced";
            Play(RailRiding_SF);
            UnBalancedTimer = 0;
            OneRailTimer = 0;
            // The contact was reported where the runner stood before this
            // step's move; only the part of the way to the rail across the
            // running direction may steer, or the lag turns into a sideways
            // drift off the rails.
            eng::Vec3 towardLeft = left->point - transform().Position();
            towardLeft -= ForwardDirection * glm::dot(towardLeft, ForwardDirection);
            const eng::Vec3 along = glm::cross(left->normal, glm::normalize(towardLeft));
            if (glm::dot(along, along) > 1e-12f) ForwardDirection = glm::normalize(along);
            SpeedMultiplier = kBalancedSpeed;
            MinLimit = left->point.x + kRailInset;
            MaxLimit = right->point.x - kRailInset;
        } else {
            state = "unbalanced";
            UnBalancedTimer += stepLength;
            if (UnBalancedTimer >= kUnbalancedSteps * stepLength - slack) {
                rule = "unbalanced";
                ForwardDirection = transform().Forward();
                eng::Log::Info("unbalanced drop");
                DropStick(true);
                MinLimit = -SideLimit;
                MaxLimit = SideLimit;
            }
        }
    }
    if (count < 2) {
        Stop(RailRiding_SF);
        if (SpeedMultiplier > 1) SpeedMultiplier = kOneRailSpeed;
        UnBalancedTimer = 0;
        MinLimit = -kInfinity;
        MaxLimit = kInfinity;
    }

    eng::Trace& trace = engine().GetTrace();
    if (trace.Enabled()) {
        nlohmann::json names = nlohmann::json::array();
        for (const RailContact& contact : FrameRailCollisions) names.push_back(contact.Name);
        trace.Emit("rails", "count", count, "names", std::move(names), "state", state, "speed",
                   SpeedMultiplier, "x", transform().Position().x, "y", transform().Position().y,
                   "min", MinLimit, "max", MaxLimit);
        if (rule) trace.Emit("drop", "rule", rule);
    }
    FrameRailCollisions.clear();
}

// ---- saws -------------------------------------------------------------------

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
    if (RainbowMode) {
        if (Saw* component = saw.GetComponentInParent<Saw>()) component->DestroySaw();
        return;
    }
    FrameSawCollision.emplace_back(saw.transform().Position(), Saw::CutLengthOf(saw));
}

void PlayerController::ResolveSaws() {
    if (FrameSawCollision.empty()) return;
    const float x = transform().Position().x;
    const SawContact* right = nullptr;
    const SawContact* left = nullptr;
    float rightOffset = 0;
    float leftOffset = 0;
    for (const SawContact& contact : FrameSawCollision) {
        const float offset = contact.HitPosition.x - x;
        if (offset > 0) {
            if (!right || offset < rightOffset) {
                right = &contact;
                rightOffset = offset;
            }
        } else if (!left || offset > leftOffset) {
            left = &contact;
            leftOffset = offset;
        }
    }
    if (right) HitSaw(right->HitPosition, right->SawLength);
    if (left) HitSaw(left->HitPosition, left->SawLength);
    FrameSawCollision.clear();
}

void PlayerController::HitSaw(const eng::Vec3& SawPosition, float SawLength) {
    if (!PlayerStick) return;
    if (CurrentIE) {
        StopCoroutine(CurrentIE);
        CurrentIE = {};
    }
    const eng::Vec3 position = transform().Position();
    // Where the runner was one physics step earlier, when the saw met the stick.
    const eng::Vec3 base =
        position - ForwardDirection * (ForwardSpd * SpeedMultiplier * eng::Time::FixedDeltaTime());
    const float y = PlayerStick->transform().Position().y;
    const float offset = SawPosition.x - position.x;
    const bool rightSide = offset > 0;
    float& sideLength = rightSide ? RightLength : LeftLength;
    // A blade reaching over the runner's centre takes that whole side, never
    // more; a blade beyond the end has nothing to take.
    const float remaining =
        std::clamp(std::abs(offset) - SawLength / 2, 0.0f, std::max(sideLength, 0.0f));
    const float cut = sideLength - remaining;
    if (cut <= 0) return;
    sideLength = remaining;
    const eng::Vec3 side = rightSide ? eng::kVec3Right : -eng::kVec3Right;
    const eng::Vec3 pieceCentre = eng::Vec3(base.x, y, base.z) + side * (cut / 2 + remaining);
    Haptics::Vibrate(100);
    SpawnPiece(pieceCentre, cut, false);
    CalculateStick();
    Play(StickSaw_SF);
    engine().GetTrace().Emit("cut", "side", rightSide ? "right" : "left", "cut", cut, "right",
                             RightLength, "left", LeftLength, "length", StickLength());
    if (!OnStickChange.empty()) NotifyStickChange(StickLength());
    CancelInvoke("FixPos");
    Invoke("FixPos", StickFixDelay);
}

void PlayerController::FixPos() {
    if (!PlayerStick) return;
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
    if (CurrentIE) StopCoroutine(CurrentIE);
    CurrentIE = StartCoroutine(Recentre());
    // A duration shorter than the frame ends the routine at once.
    if (!engine().Tasks().IsRunning(CurrentIE)) CurrentIE = {};
}

eng::Routine PlayerController::Recentre() {
    if (!PlayerStick) {
        CurrentIE = {};
        co_return;
    }
    engine().GetTrace().Emit("recentre", "right", RightLength, "left", LeftLength);
    float time = 0;
    const float delta = (LeftLength + RightLength) / 2 - RightLength;
    while (time < StickFixDuration) {
        // The steps add up to exactly the duration, so the sides end equal.
        const float step = std::min(eng::Time::DeltaTime(), StickFixDuration - time);
        time += step;
        RightLength += delta * step / StickFixDuration;
        LeftLength -= delta * step / StickFixDuration;
        CalculateStick();
        co_await FrameEnd;
    }
    CurrentIE = {};
}

void PlayerController::MakeSplinter(const eng::Vec3& Pos) {
    if (!CanMakeSplinter) return;
    CanMakeSplinter = false;
    SpawnPiece(Pos, kSplinterLength, true);
    Invoke("EnableSplinter", kSplinterCooldown);
}

void PlayerController::EnableSplinter() {
    CanMakeSplinter = true;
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
    if (other.CompareTag("Lava")) DropSide();
}

void PlayerController::OnTriggerExit(eng::Collider& other) {
    if (other.CompareTag("Lava")) AddLava(-1);
}

void PlayerController::TakePickup(eng::Collider& pickupCollider) {
    eng::GameObject& pickup = pickupCollider.gameObject();
    const float half = pickup.transform().LocalScale().y;
    const eng::Vec3 where = pickup.transform().Position();
    const bool adopted = !PlayerStick;
    if (adopted) {
        if (Stick* flying = pickup.GetComponent<Stick>()) flying->StopFlight();
        pickup.transform().SetParent(&transform(), true);
        pickup.transform().SetLocalPosition(StickStartPos);
        pickup.layer = 0;
        // A trigger would fall through the rails; held, the bar is solid.
        pickupCollider.isTrigger = false;
        PlayerStick = &pickup;
        if (MaterialAnim* glow = StickAnim) {
            glow->transform().SetParent(&pickup.transform(), false);
            glow->transform().SetLocalPosition(eng::kVec3Zero);
            glow->transform().SetLocalScale(eng::kVec3One);
            glow->gameObject().SetActive(true);
        }
        RightLength = LeftLength = half;
    } else {
        pickup.SetActive(false);
        if (MaterialAnim* glow = StickAnim) glow->Glow();
        RightLength += half;
        LeftLength += half;
        CalculateStick();
    }
    Play(StickCollect_SF);
    Haptics::Vibrate(30);
    NotifyStickChange(StickLength());
    // Exact comparisons: the three authored sizes, anything else counts one.
    int count = 1;
    size_t effect = 0;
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
    if (effect < PointParticles.size() && PointParticles[effect]) {
        PointParticles[effect]->Play(where, 1, true);
    }
}

void PlayerController::HitSawVolume(eng::Collider& saw) {
    Haptics::Vibrate(50);
    const eng::Vec3 origin = transform().Position() + eng::kVec3Up * 0.5f;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(origin, eng::kVec3Forward, hit, 1, BlockLayer)) return;
    const eng::Vec3 off = hit.normal + eng::kVec3Forward;
    if (glm::dot(off, off) >= 1e-10f) return;  // met at an angle: harmless
    if (RainbowMode) {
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

void PlayerController::AddLava(int amount) {
    CurrentLavaAmount += amount;
    if (CurrentLavaAmount == 0) Stop(Lava_SF);
    if (CurrentLavaAmount == 1) Play(Lava_SF);
}

void PlayerController::DropSide() {
    if (!CanCutSides || IsDead) return;
    CanCutSides = false;
    Invoke("EnableSideDrop", DropRate);
    const float half = PlayerStick ? PlayerStick->transform().LocalScale().y : 0;
    if (half < LavaDropAmount / 2) {
        engine().GetTrace().Emit("lava_tick", "length", StickLength(), "melted", true);
        Play(LavaDeath_SF);
        DropStick(true);
        Die("lava");
        return;
    }
    if (CanPlayLava) {
        Play(Lava_SF);
        Haptics::VibrateThrottled(20, 1);
        CanPlayLava = false;
        float clipLength = 0;
        if (Lava_SF) {
            if (auto clip = Lava_SF->Clip()) clipLength = clip->length;
        }
        Invoke("EnableLava", clipLength);
    }
    const float melt = LavaDropAmount / 2;
    RightLength -= melt;
    LeftLength -= melt;
    CalculateStick();
    const eng::Vec3 centre = PlayerStick->transform().Position();
    const float reach = melt / 2 + StickLength() / 2;
    SpawnPiece(centre + eng::kVec3Right * reach, melt, false);
    SpawnPiece(centre - eng::kVec3Right * reach, melt, false);
    engine().GetTrace().Emit("lava_tick", "length", StickLength(), "melted", false);
    NotifyStickChange(StickLength());
}

void PlayerController::EnableSideDrop() {
    CanCutSides = true;
}

void PlayerController::EnableLava() {
    CanPlayLava = true;
}

void PlayerController::GoRainbowMode() {
    RainbowLook::GoRainbowMode(*this);
}

void PlayerController::GoNormalMode() {
    RainbowLook::GoNormalMode(*this);
}

void PlayerController::LockOnPath(std::vector<eng::Vec3> PathNodes) {
    PathLock::LockOnPath(*this, std::move(PathNodes));
}

void PlayerController::SetCharacter(std::string_view CharacterMesh) {
    if (PlayerMesh) CharacterLook::Apply(*PlayerMesh, CharacterMesh, PlayerMats);
}

void PlayerController::ResetLimits() {
    MinLimit = -SideLimit;
    MaxLimit = SideLimit;
}

void PlayerController::NotifyStickChange(float length) {
    for (auto& listener : OnStickChange) {
        if (listener) listener(length);
    }
}

void PlayerController::Play(const eng::AssetRef<HyperAudioEvent>& sound) {
    if (sound) sound->PlayClip();
}

void PlayerController::Stop(const eng::AssetRef<HyperAudioEvent>& sound) {
    if (sound) sound->StopClip();
}

}  // namespace longbar
