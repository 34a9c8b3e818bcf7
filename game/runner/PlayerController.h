#pragma once
// The runner: runs forward on its own holding the stick, steered by a
// horizontal drag. Per frame it checks the ground (landing, take-off, the fall
// limit) and reads the drag; per physics step it keeps the stick out of walls
// and moves. Contact callbacks only fill the per-step lists that the next
// physics step consumes.
//
// Over a gap the stick rests on two rails: balanced it rides fast, steered
// between them; on one rail, or with both rails on one side, for too long the
// runner lets go and falls. Saws cut the side they touch, lava melts both
// ends, pickups lengthen the stick.
//
// States, carried by the flags: Waiting (IsDead, multiplier 0) -> Running
// (StartMoving) <-> Airborne (ground ray misses) -> Falling (stick dropped);
// Won and Dead are final for the level.

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/runner/RailContact.h"
#include "game/runner/SawContact.h"

namespace eng {
class Animator;
class Collider;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
class TrailRenderer;
struct Collision;
struct RaycastHit;
}  // namespace eng

namespace longbar {

class HyperAudioEvent;
class MaterialAnim;
class ParticlePool;
class RagdollManager;
class StickPart;

class PlayerController : public eng::Behaviour {
    LB_COMPONENT(PlayerController)

  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kDeadZoneDepth = 40;
    static constexpr float kLandingSnap = 0.1f;
    static constexpr float kLandParticleSize = 4;
    static constexpr int kLandingPulseMs = 80;
    static constexpr float kBalancedSpeed = 2.2f;
    static constexpr float kOneRailSpeed = 1.8f;
    static constexpr float kRailInset = 0.5f;   // DesiredX stays this far inside the rails
    static constexpr int kOneRailSteps = 3;     // single-rail steps before the drop
    static constexpr int kUnbalancedSteps = 2;  // one-sided steps in a row before the drop
    static constexpr float kSplinterLength = 0.04f;
    static constexpr float kSplinterCooldown = 0.04f;

    static inline eng::Ref<PlayerController> Instance;

    float ForwardSpd = 10;
    float SideMovementSpd = 10;
    float Sensivity = 10;
    float LavaDropAmount = 0.1f;
    float DropRate = 0.1f;
    float SideLimit = 4;
    float GroundCheckDepth = 1.5f;
    float MinLimit = -4;
    float MaxLimit = 4;
    float StickFixDuration = 0.3f;
    float StickFixDelay = 0.5f;
    eng::Ref<eng::GameObject> PlayerStick;
    eng::Ref<StickPart> Part;
    eng::Ref<ParticlePool> LandParticle;
    eng::Ref<ParticlePool> GemParticle;
    eng::Ref<eng::ParticleSystem> SpeedPs;
    std::vector<eng::Ref<ParticlePool>> PointParticles;
    eng::Ref<RagdollManager> Ragdoll;
    eng::Ref<eng::SkinnedMeshRenderer> PlayerMesh;
    eng::Ref<eng::MeshRenderer> StickMesh;
    eng::Ref<MaterialAnim> StickAnim;
    int BlockLayer = 0;
    int GroundLayer = 0;
    std::vector<eng::AssetRef<eng::Material>> PlayerMats;
    eng::AssetRef<HyperAudioEvent> GemCollect_SF, StickCollect_SF, StickSaw_SF, DieFall_SF,
        DieHit_SF, Finish_SF, Land_SF, Lava_SF;
    bool CanPlayLava = true;
    eng::AssetRef<HyperAudioEvent> LavaDeath_SF, RailRiding_SF;
    eng::AssetRef<eng::Material> NormalMat, RainbowMat;
    eng::Ref<eng::TrailRenderer> RainbowTrail;
    eng::Ref<eng::ParticleSystem> UpgradePS;
    bool RainbowMode = false;
    eng::WaitForEndOfFrame FrameEnd;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Animator> Anim;
    float SpeedMultiplier = 0;
    bool IsDraging = false;
    bool IsDead = true;
    eng::Vec3 DragPrePos{0, 0, 0};
    eng::Vec3 CurrentDelta{0, 0, 0};
    float DesiredX = 0;
    bool CanMakeSplinter = true;
    float PlatformBasePoint = 0;
    eng::RoutineHandle CurrentIE;
    eng::Vec3 StickStartPos{0, 0, 0};
    bool IsOnGround = true;
    bool CanCutSides = true;
    bool LockInput = false;
    std::vector<RailContact> FrameRailCollisions;
    std::vector<SawContact> FrameSawCollision;
    // Told the new stick length whenever it changes (0 when dropped).
    std::vector<std::function<void(float)>> OnStickChange;
    eng::Vec3 ForwardDirection{0, 0, 1};
    float RightLength = 1;
    float LeftLength = 1;
    float OneRailTimer = 0;
    float UnBalancedTimer = 0;
    float GlobalDeadZoneHeight = -kInfinity;
    eng::Vec2 RainbowModeAnim{0, 0};
    int CurrentLavaAmount = 0;

    PlayerController();
    ~PlayerController() override;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    bool isDead() const { return IsDead; }
    float StickWidth() const;
    float StickLength() const;

    void StartMoving();
    void Teleport(const eng::Vec3& Pos);
    // Does nothing once dead, so several deadly contacts give one death.
    // `cause` only labels the trace.
    void Die(std::string_view cause = "hit");
    void DropStick(bool UpdateCam);
    void CalculateStick();
    void AddStick(float Length);
    void SetStickLength(float Amount);
    void HitSaw(const eng::Vec3& SawPosition, float SawLength);
    void MakeSplinter(const eng::Vec3& Pos);
    void DropSide();
    void AddLava(int amount);
    void FixPos();
    void EnableSplinter();
    void EnableSideDrop();
    void EnableLava();
    void GoRainbowMode();
    void GoNormalMode();
    // Carries the runner along the nodes in physics time (side bonus paths).
    void LockOnPath(std::vector<eng::Vec3> PathNodes);
    // Dresses the body in the character mesh with the material rule.
    void SetCharacter(std::string_view CharacterMesh);
    void ResetLimits();

    // Ground ray from 1 unit above the runner, straight down.
    bool GroundCheck(eng::RaycastHit& hit) const;
    void BlockCheck(float delta);

  private:
    void ReadDrag();
    void Land(const eng::RaycastHit& hit);
    void TakeOff();
    void FinishLanding(eng::Collider& tile);
    void Move(float stepLength);
    void GatherRails(const eng::Collision& collision);
    void SawCollisionBegin(const eng::Collision& collision);
    void ResolveSaws();
    void EvaluateRails(float stepLength);
    void TakePickup(eng::Collider& pickup);
    void HitSawVolume(eng::Collider& saw);
    void TakeGem(eng::Collider& gem);
    void SpawnPiece(const eng::Vec3& pos, float length, bool splinter);
    eng::Routine Recentre();
    void NotifyStickChange(float length);
    static void Play(const eng::AssetRef<HyperAudioEvent>& sound);
    static void Stop(const eng::AssetRef<HyperAudioEvent>& sound);
};

}  // namespace longbar
