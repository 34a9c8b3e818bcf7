#pragma once
// The runner: runs forward on its own holding the stick, steered by a
// horizontal drag. Per frame it checks the ground (landing, take-off, the fall
// limit) and reads the drag; per physics step it keeps the stick out of walls
// and moves. Contact callbacks only fill the per-step lists that the next
// physics step consumes.
//
// Over a gap the stick rests on two rails: balanced it rides fast, steered
// between them; on one rail, or with both rails on one side, for too long the
// runner lets go and falls (RailRide). Saws cut the side they touch, lava
// melts both ends, pickups lengthen the stick (StickSides).
//
// What it is doing reads as one RunnerState (RunnerState.h), derived from
// the run state and traced as "runner_state" {"state"} on each change:
//
//   Waiting --StartMoving--> Running <--> Airborne <--> OnRails
//                               |  path lock: PathLocked, then back
//                               +--> Finished (landed on the finish)
//                               +--> Dead (a hazard, or below the net)
//
// The rules live in owned parts: the drag steering (Steering), the stick's
// sides and cuts (StickSides), the rails (RailRide), the path follower
// (PathLock), the finish tile (FinishLander) and the looks (RainbowLook,
// CharacterLook). The runner feeds them and applies what they decide, with
// the effects: sounds, pulses, pieces, calls by name and the trace.

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/runner/CharacterLook.h"
#include "game/runner/FinishLander.h"
#include "game/runner/PathLock.h"
#include "game/runner/RailRide.h"
#include "game/runner/RainbowLook.h"
#include "game/runner/RunnerState.h"
#include "game/runner/Steering.h"
#include "game/runner/StickSides.h"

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
class RunEffects;
class RagdollManager;
class StickPart;

class PlayerController : public eng::Behaviour {
    LB_COMPONENT(PlayerController)

  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kDeadZoneDepth = 40;
    static constexpr float kLandingSnap = 0.1f;
    static constexpr float kLandParticleSize = 4;
    static constexpr int kStickPiecesAhead = 16;
    static constexpr int kEffectsAhead = 8;
    static constexpr int kLandingPulseMs = 80;
    static constexpr float kSplinterLength = 0.04f;
    static constexpr float kSplinterCooldown = 0.04f;

    static inline eng::Ref<PlayerController> Instance;

    // ---- Authored: what the scene data sets (Visit), the runner's data contract.
    float ForwardSpd = 10;
    float SideMovementSpd = 10;
    float Sensivity = 10;
    float LavaDropAmount = 0.1f;
    float DropRate = 0.1f;
    float SideLimit = 4;
    float GroundCheckDepth = 1.5f;
    float StickFixDuration = 0.3f;
    float StickFixDelay = 0.5f;
    // The stick in hand: the authored one, then an adopted pickup; empty
    // once dropped.
    eng::Ref<eng::GameObject> PlayerStick;
    eng::Ref<StickPart> Part;
    eng::Ref<ParticlePool> LandParticle;
    eng::Ref<ParticlePool> GemParticle;
    eng::Ref<eng::ParticleSystem> SpeedPs;
    std::vector<eng::Ref<ParticlePool>> PointParticles;
    eng::Ref<RagdollManager> Ragdoll;
    eng::Ref<eng::SkinnedMeshRenderer> PlayerMesh;
    // The held stick's renderer, which rainbow mode dresses: the authored
    // stick's, then an adopted pickup's; empty once dropped.
    eng::Ref<eng::MeshRenderer> StickMesh;
    eng::Ref<MaterialAnim> StickAnim;
    int BlockLayer = 0;
    int GroundLayer = 0;
    std::vector<eng::AssetRef<eng::Material>> PlayerMats;
    eng::AssetRef<HyperAudioEvent> GemCollect_SF, StickCollect_SF, StickSaw_SF, DieFall_SF,
        DieHit_SF, Finish_SF, Land_SF, Lava_SF, LavaDeath_SF, RailRiding_SF;
    eng::AssetRef<eng::Material> NormalMat, RainbowMat;
    eng::Ref<eng::TrailRenderer> RainbowTrail;
    eng::Ref<eng::ParticleSystem> UpgradePS;
    // The centre line of the platform the runner is on; the steering band
    // on the ground is SideLimit either side of it.
    float PlatformBasePoint = 0;

    // Told the new stick length whenever it changes (0 when dropped).
    std::vector<std::function<void(float)>> OnStickChange;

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

    // ---- What the runner is doing.
    RunnerState State() const;
    // Running, Airborne or OnRails.
    bool InPlay() const { return phase_ == Phase::Running && !pathLocked_; }
    bool isDead() const { return phase_ == Phase::Dead; }
    bool IsOnGround() const { return isOnGround_; }
    float SpeedMultiplier() const { return speedMultiplier_; }
    // The X the runner steers towards.
    float DesiredX() const { return steering_.DesiredX(); }
    float RightLength() const { return sides_.Right(); }
    float LeftLength() const { return sides_.Left(); }
    float StickWidth() const;
    float StickLength() const;
    bool InRainbowMode() const { return rainbow_.On(); }

    // ---- What other parts of the game do with it.
    void StartMoving();
    void Teleport(const eng::Vec3& Pos);
    // Does nothing unless in play, so several deadly contacts give one death.
    // `cause` only labels the trace.
    void Die(std::string_view cause = "hit");
    // Does nothing unless in play and holding the stick.
    void DropStick(bool UpdateCam);
    void AddStick(float Length);
    void SetStickLength(float Amount);
    void GoRainbowMode();
    void GoNormalMode();
    // Carries the runner along the points in physics time (side bonus
    // paths); a new path replaces one still being followed.
    void LockOnPath(std::vector<eng::Vec3> PathNodes);
    // Dresses the body in the character mesh with the material rule.
    void SetCharacter(std::string_view CharacterMesh);
    // The ground band around the world's centre line.
    void ResetLimits();

  private:
    void FillPools();
    // Waiting until StartMoving; Finished or Dead once the level is won or lost.
    enum class Phase { Waiting, Running, Finished, Dead };

    // Ground ray from 1 unit above the runner, straight down.
    bool GroundCheck(eng::RaycastHit& hit) const;
    void BlockCheck(float delta);
    void Land(const eng::RaycastHit& hit);
    void TakeOff();
    void FinishLanding(eng::Collider& tile);
    void Move(float stepLength);
    void RideRails(float stepLength);
    void GatherRails(const eng::Collision& collision);
    void LetGo(bool UpdateCam);
    void CalculateStick();
    void SawCollisionBegin(const eng::Collision& collision);
    void CutWithSaws();
    void HitSaw(const SawContact& saw);
    void FixPos();
    eng::Routine Recentre();
    void MakeSplinter(const eng::Vec3& Pos);
    void EnableSplinter();
    void SpawnPiece(const eng::Vec3& pos, float length, bool splinter);
    void TakePickup(eng::Collider& pickup);
    void HitSawVolume(eng::Collider& saw);
    void TakeGem(eng::Collider& gem);
    void AddLava(int amount);
    void DropSide();
    void EnableSideDrop();
    void EnableLava();
    eng::Routine FollowPath();
    RainbowLook::Parts RainbowParts() const;
    void NotifyStickChange(float length);
    // Traces the state when it differs from the last one traced.
    void NoteState();
    static void Play(const eng::AssetRef<HyperAudioEvent>& sound);
    static void Stop(const eng::AssetRef<HyperAudioEvent>& sound);
    // A ride ends (fewer than two rails, a landing, the stick let go): its
    // sound stops with it.
    void StopRideSound();

    Phase phase_ = Phase::Waiting;
    // Following a locked path: no input, no ground transitions.
    bool pathLocked_ = false;
    bool onRails_ = false;
    // The riding sound was started and not stopped since.
    bool rideSounding_ = false;
    bool stateTraced_ = false;
    bool ridingTraced_ = false;  // the effects were last told the runner rides rails
    RunnerState tracedState_ = RunnerState::Waiting;

    eng::Ref<eng::Rigidbody> rb_;
    eng::Ref<eng::Animator> anim_;
    eng::Ref<RunEffects> effects_;  // the answers on screen (chips, popups, ...); may be absent
    eng::WaitForEndOfFrame frameEnd_;

    float speedMultiplier_ = 0;
    bool isOnGround_ = true;
    eng::Vec3 forwardDirection_{0, 0, 1};
    float globalDeadZoneHeight_ = -kInfinity;

    eng::Vec3 stickStartPos_{0, 0, 0};
    bool canMakeSplinter_ = true;
    bool canCutSides_ = true;
    bool canPlayLava_ = true;
    int lavaVolumes_ = 0;
    eng::RoutineHandle recentring_;
    eng::RoutineHandle following_;

    Steering steering_;
    StickSides sides_;
    RailRide rails_;
    // The rails event's names, into the contacts of the step: kept so that
    // the per-step event builds no list of its own.
    std::vector<std::string_view> railNames_;
    RainbowLook rainbow_;
    PathLock path_;
    FinishLander finish_;
    CharacterLook character_;
};

}  // namespace longbar
