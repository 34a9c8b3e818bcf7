#include "app/sim/AutopilotPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/course/Chest.h"
#include "game/course/MovingObstacle.h"
#include "game/course/SideBonus.h"
#include "game/course/Teleport.h"
#include "game/runner/PlayerController.h"

namespace longbar::sim {

namespace {

constexpr float kStickReach = 0.6f;   // how far ahead of the body the stick's bar lies
constexpr float kBodyDepth = 0.5f;    // ... and behind it the body
constexpr float kPassMargin = 0.15f;  // seconds added on both sides of a crossing
constexpr float kPredictStep = 1.0f / 60;
constexpr float kPortalInset = 0.2f;  // the body must be this far inside the entrance
constexpr float kBridgeLength = 30;   // past the lane choice's look ahead
constexpr float kHorizon = 25;        // ... which is about 19 units
// A runner moves a fraction of a unit along Z per frame, even at rainbow
// speed; more than this is a jump.
constexpr float kJumpZ = 2.0f;
// Under the stick's band, so only the body is counted as reaching a prize.
constexpr float kBodyPrizeTop = 0.5f;
// The body has to be inside a prize's volume, not grazing its side.
constexpr float kPrizeInset = 0.5f;

}  // namespace

unsigned AutopilotPieces::KindsOf(const eng::Component& component) {
    const std::type_info* type = &typeid(component);
    const auto known = kinds_.find(type);
    if (known != kinds_.end()) return known->second;
    const unsigned kinds = (dynamic_cast<const MovingObstacle*>(&component) ? kObstacle : 0u) |
                           (dynamic_cast<const Teleport*>(&component) ? kPortal : 0u) |
                           (dynamic_cast<const SideBonus*>(&component) ? kBonus : 0u) |
                           (dynamic_cast<const Chest*>(&component) ? kChest : 0u);
    kinds_.emplace(type, kinds);
    return kinds;
}

void AutopilotPieces::Collect(eng::GameObject& object) {
    // Most objects have none of these pieces: what a component's type can be
    // is known after its first object, so only an object with a likely
    // component is asked for it.
    unsigned kinds = 0;
    for (const auto& component : object.Components()) kinds |= KindsOf(*component);
    if (kinds & kObstacle) {
        if (auto* obstacle = object.GetComponent<MovingObstacle>())
            obstacles_.emplace_back(obstacle);
    }
    if (kinds & kPortal) {
        if (auto* portal = object.GetComponent<Teleport>()) portals_.emplace_back(portal);
    }
    if (kinds & kBonus) {
        if (auto* bonus = object.GetComponent<SideBonus>()) bonuses_.emplace_back(bonus);
    }
    if (kinds & kChest) {
        if (auto* chest = object.GetComponent<Chest>()) chests_.emplace_back(chest);
    }
    for (eng::Transform* child : object.transform().Children()) Collect(child->gameObject());
}

void AutopilotPieces::Predict(const PlayerController& runner, const MovingObstacle& obstacle,
                              Autopilot::Piece& piece) const {
    const eng::Vec3 at = runner.transform().Position();
    const float speed =
        std::max(1.0f, runner.ForwardSpd * std::max(1.0f, runner.SpeedMultiplier()));
    // Passed, or further ahead than the lane choice looks: as it stands.
    if (piece.max.z < at.z - kBodyDepth || piece.min.z > at.z + kHorizon) return;
    const float enter = std::max(0.0f, (piece.min.z - kStickReach - at.z) / speed - kPassMargin);
    const float leave = std::max(0.0f, (piece.max.z + kBodyDepth - at.z) / speed + kPassMargin);
    const float duration = obstacle.Duration;
    if (!(duration > 0)) return;
    // The obstacle's own rule, run ahead: the phase moves at Speed and turns
    // at the ends.
    float phase = obstacle.time;
    bool right = obstacle.Right;
    const eng::Vec3 now = obstacle.transform().Position();
    const eng::Vec3 span = obstacle.EndPos - obstacle.StartPos;
    const eng::Vec3 half = (piece.max - piece.min) * 0.5f;
    const eng::Vec3 offset = piece.centre - now;  // the collider's centre off the object's
    eng::Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (float t = 0; t <= leave + kPredictStep; t += kPredictStep) {
        if (t >= enter) {
            const eng::Vec3 centre = obstacle.StartPos + span * (phase / duration) + offset;
            lo = glm::min(lo, centre - half);
            hi = glm::max(hi, centre + half);
        }
        phase = std::clamp(phase + (right ? 1.0f : -1.0f) * kPredictStep * obstacle.Speed, 0.0f,
                           duration);
        if (phase == duration) {
            right = false;
        } else if (phase == 0) {
            right = true;
        }
    }
    if (lo.x > hi.x) return;
    piece.min = lo;
    piece.max = hi;
    piece.centre = (lo + hi) * 0.5f;
}

size_t AutopilotPieces::Amend(eng::Engine& engine, const PlayerController& runner,
                              std::vector<Autopilot::Piece>& pieces) {
    const size_t untouched = pieces.size();
    const eng::Engine::SceneInfo* scene = engine.GetScene(engine.ActiveScene());
    if (!scene) return untouched;
    if (scene->handle != scene_ || &runner != runner_) {
        scene_ = scene->handle;
        runner_ = &runner;
        obstacles_.clear();
        portals_.clear();
        bonuses_.clear();
        chests_.clear();
        lastKnown_ = false;
        for (eng::GameObject* root : scene->roots) Collect(*root);
    }
    // An obstacle's piece counts as changed whether it moves now or not: it
    // may have moved at the last look.
    size_t first = untouched;
    for (const auto& ref : obstacles_) {
        const MovingObstacle* obstacle = ref.Get();
        if (!obstacle) continue;
        for (size_t n = 0; n < untouched; ++n) {
            if (pieces[n].object != &obstacle->gameObject()) continue;
            first = std::min(first, n);
            if (obstacle->IsMoving) Predict(runner, *obstacle, pieces[n]);
        }
    }
    const eng::Vec3 at = runner.transform().Position();
    for (const auto& ref : portals_) {
        const Teleport* portal = ref.Get();
        if (!portal || !portal->gameObject().ActiveInHierarchy() || !portal->ExitPortal) continue;
        const auto* box = portal->gameObject().GetComponent<eng::BoxCollider>();
        if (!box || !box->Enabled()) continue;
        const eng::Transform& t = portal->transform();
        const eng::Vec3 centre = t.TransformPoint(box->Center());
        const eng::Vec3 half = glm::abs(box->Size() * t.LossyScale()) * 0.5f;
        if (centre.z + half.z < at.z) continue;
        Autopilot::Piece bridge;
        bridge.kind = Autopilot::PieceKind::Ground;
        bridge.object = &portal->gameObject();
        // Ground's lanes keep a foot's margin inside the edge; the body
        // must overlap the entrance by kPortalInset.
        bridge.min = {centre.x - half.x - 0.3f + kPortalInset, centre.y - half.y - 1,
                      centre.z - half.z};
        bridge.max = {centre.x + half.x + 0.3f - kPortalInset, centre.y - half.y,
                      centre.z + half.z + kBridgeLength};
        bridge.centre = (bridge.min + bridge.max) * 0.5f;
        pieces.push_back(bridge);
    }
    for (const auto& ref : bonuses_) {
        const SideBonus* bonus = ref.Get();
        if (!bonus || bonus->BtnHited || !bonus->Button_go) continue;
        if (!bonus->gameObject().ActiveInHierarchy()) continue;
        AddBodyPrize(*bonus->Button_go, pieces);
    }
    for (const auto& ref : chests_) {
        const Chest* chest = ref.Get();
        if (!chest || !chest->Graphics || !chest->Graphics->ActiveSelf()) continue;
        AddBodyPrize(chest->gameObject(), pieces);
    }
    return first;
}

void AutopilotPieces::AddBodyPrize(const eng::GameObject& volume,
                                   std::vector<Autopilot::Piece>& pieces) {
    const auto* box = volume.GetComponent<eng::BoxCollider>();
    if (!box || !box->Enabled() || !volume.ActiveInHierarchy()) return;
    const eng::Transform& t = volume.transform();
    const eng::Vec3 centre = t.TransformPoint(box->Center());
    const eng::Vec3 half = glm::abs(box->Size() * t.LossyScale()) * 0.5f;
    Autopilot::Piece prize;
    prize.kind = Autopilot::PieceKind::Gem;
    prize.object = const_cast<eng::GameObject*>(&volume);
    const float inset = std::min(kPrizeInset, half.x);
    prize.min = {centre.x - half.x + inset, t.Position().y, centre.z - half.z};
    prize.max = {centre.x + half.x - inset, t.Position().y + kBodyPrizeTop, centre.z + half.z};
    prize.centre = (prize.min + prize.max) * 0.5f;
    pieces.push_back(prize);
}

bool AutopilotPieces::Jumped(const PlayerController& runner) {
    if ((portals_.empty() && bonuses_.empty()) || &runner != runner_) return false;
    const eng::Vec3 at = runner.transform().Position();
    const bool jumped = lastKnown_ && std::abs(at.z - last_.z) > kJumpZ;
    last_ = at;
    lastKnown_ = true;
    return jumped;
}

}  // namespace longbar::sim
