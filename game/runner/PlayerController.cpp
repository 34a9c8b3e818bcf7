#include "game/runner/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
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
    if (RainbowMode) {
        // The rainbow scroll joins rainbow mode later.
    }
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
    engine().GetTrace().Emit("land", {{"y", position.y}, {"finish", IsDead}});
}

void PlayerController::TakeOff() {
    if (SpeedPs) SpeedPs->Play();
    // Gravity takes over, so the stick can come to rest on rails.
    if (rb) rb->constraints = eng::RigidbodyConstraints::FreezeRotation;
    MinLimit = -kInfinity;
    MaxLimit = kInfinity;
    engine().GetTrace().Emit("takeoff", {{"z", transform().Position().z}});
}

void PlayerController::FinishLanding(eng::Collider& /*tile*/) {
    // The multiplier tile, the dance and the win panel join here with the
    // finish zone; what the run needs now is that it ends as won.
    SpeedMultiplier = 0;
    IsDead = true;
    engine().GetTrace().Emit("finish_landing");
}

void PlayerController::FixedUpdate() {
    // Saw cuts join here; until then a step's saw contacts are only dropped.
    FrameSawCollision.clear();
    BlockCheck(CurrentDelta.x);
    if (!LockInput) Move(eng::Time::FixedDeltaTime());
    if (IsOnGround || !PlayerStick) return;
    // Rail balance joins here; until then the step's rail contacts are dropped.
    FrameRailCollisions.clear();
}

void PlayerController::Move(float stepLength) {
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
    engine().GetTrace().Emit("death",
                             {{"cause", std::string(cause)}, {"y", transform().Position().y}});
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

void PlayerController::GoRainbowMode() {
    // The rainbow look, trail and timer join here with rainbow mode.
    RainbowMode = true;
}

void PlayerController::GoNormalMode() {
    RainbowMode = false;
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
