#include "app/sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LB_AUTOPILOT_AVX 1
#endif

#include "app/sim/AutopilotPieces.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/runner/PlayerController.h"

namespace longbar::sim {

namespace {

constexpr float kBodyRadius = 0.45f;      // half the width of the runner's body
constexpr float kFootMargin = 0.3f;       // how far inside a platform's edge the runner stays
constexpr float kStickHeightLow = 0.9f;   // the stick's band above the feet
constexpr float kStickHeightHigh = 1.8f;  // ...
constexpr float kBodyHeight = 2.0f;
constexpr float kRailReachMargin = 0.1f;  // the stick's end must lie this far past a rail
constexpr float kRailInner = 0.5f;        // the runner keeps this far inside a rail pair
constexpr float kLookBack = 0.5f;
constexpr float kTakeMargin = 0.35f;
// The first point of the lane choice, ahead of the runner's centre: close
// enough that a pickup is still wanted as the runner reaches it.
constexpr float kFirstSample = 0.5f;
constexpr float kNeedsHorizon = 80;  // how far ahead the stick's needs are read
constexpr float kMaxDragPerFrame = 0.45f;
constexpr double kReactionTime = 0.5;  // before the start tap

constexpr float kVoidCost = 1000;
constexpr float kDeathCost = 2000;
constexpr float kDeadEndCost = 400;
constexpr float kShortStickCost = 300;
constexpr float kCutCostPerUnit = 3;
constexpr float kLavaCost = 20;
constexpr float kComeDownCost = 30;
constexpr float kOutOfBandCost = 100;
constexpr float kStickReward = 150;    // per unit of stick
constexpr float kShortStickBonus = 4;  // while the stick is short of what lies ahead
constexpr float kGemReward = 10;
constexpr float kMoveCost = 0.03f;

bool Overlaps(float aMin, float aMax, float bMin, float bMax) {
    return aMin <= bMax && bMin <= aMax;
}

// The world box of a collider: its shape's corners through the object's
// placement. A capsule is sized as the physics sizes it: its length along its
// axis, its radius by the larger of the other two scales.
void ColliderBounds(const Autopilot::Shape& shape, const eng::Collider& collider, eng::Vec3& min,
                    eng::Vec3& max) {
    const eng::Transform& t = collider.transform();
    const eng::Vec3 scale = glm::abs(t.LossyScale());
    eng::Vec3 half{0.5f, 0.5f, 0.5f};  // in world units, along the object's axes
    if (shape.box) {
        half = glm::abs(shape.box->Size()) * 0.5f * scale;
    } else if (shape.sphere) {
        half = eng::Vec3(shape.sphere->Radius() * std::max(scale.x, std::max(scale.y, scale.z)));
    } else {
        const eng::CapsuleCollider* capsule = shape.capsule;
        const int axis = std::clamp(capsule->Direction(), 0, 2);
        const float radius =
            capsule->Radius() * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        half = eng::Vec3(radius);
        half[axis] = std::max(radius, capsule->Height() * scale[axis] / 2);
    }
    const eng::Vec3 centre = t.TransformPoint(collider.Center());
    const eng::Quat rotation = t.Rotation();
    min = eng::Vec3(std::numeric_limits<float>::max());
    max = -min;
    for (int corner = 0; corner < 8; ++corner) {
        const eng::Vec3 offset((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                               (corner & 4) ? half.z : -half.z);
        const eng::Vec3 world = centre + rotation * offset;
        min = glm::min(min, world);
        max = glm::max(max, world);
    }
}

// What a collider's box is made from besides its placement. Every look asks
// it of every course object, so it is kept in line.
[[gnu::always_inline]] inline eng::Vec4 ShapeSize(const Autopilot::Shape& shape) {
    if (shape.box) return eng::Vec4(shape.box->Size(), 0);
    if (shape.sphere) return eng::Vec4(shape.sphere->Radius(), 0, 0, 0);
    return eng::Vec4(shape.capsule->Radius(), shape.capsule->Height(),
                     static_cast<float>(shape.capsule->Direction()), 0);
}

bool Classify(const eng::GameObject& object, Autopilot::PieceKind& kind) {
    using Kind = Autopilot::PieceKind;
    if (object.CompareTag("Saw")) {
        kind = Kind::Saw;
    } else if (object.CompareTag("Stick")) {
        kind = Kind::StickPickup;
    } else if (object.CompareTag("Gem")) {
        kind = Kind::Gem;
    } else if (object.CompareTag("Lava")) {
        kind = Kind::Lava;
    } else if (object.CompareTag("DeadZone")) {
        kind = Kind::DeadZone;
    } else if (object.CompareTag("Finish")) {
        kind = Kind::Finish;
    } else if (object.Layer() == 9) {
        kind = Kind::Rail;
    } else if (object.Layer() == 10) {
        kind = Kind::Block;
    } else if (object.Layer() == 8) {
        kind = Kind::Ground;
    } else {
        return false;
    }
    return true;
}

// Whether two tags are the same text. Every look asks it of every course
// object and the answer is nearly always yes, so short tags are compared in
// a few whole words in line (overlapping where the length is not a multiple).
[[gnu::always_inline]] inline bool SameTag(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8 && n <= 16) {
        uint64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4 && n < 8) {
        uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n > 0 && n < 4) return x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1];
    return n == 0 || std::memcmp(x, y, n) == 0;
}

}  // namespace

Autopilot::Autopilot(eng::Engine& engine)
    : engine_(engine),
      courseSense_(std::make_unique<AutopilotPieces>()),
      debug_(std::getenv("LB_AUTOPILOT_DEBUG") != nullptr) {
    pieces_.reserve(256);
    best_.fill(kNever);
    for (int k = 0; k < kSamples; ++k) {
        // Moving later costs more, so the runner lines up early rather than
        // at the last moment.
        const float lateMoveCost = kMoveCost * (1 + 0.3f * k);
        for (int d = 0; d <= kPad; ++d) {
            penalties_[k][kPad + d] = penalties_[k][kPad - d] = lateMoveCost * kStep * d;
        }
    }
}

Autopilot::~Autopilot() = default;

Autopilot::Seen& Autopilot::Recognise(eng::GameObject& object) {
    // A look walks the scene in the same order as the one before it, so the
    // object met at this point of the walk is most often the same one.
    if (visited_ >= walk_.size()) walk_.emplace_back(nullptr, nullptr);
    auto& [met, known] = walk_[visited_++];
    if (met != &object) {
        met = &object;
        known = &seen_[&object];
    }
    Seen& seen = *known;
    if (seen.id == object.InstanceId() && SameTag(seen.tag, object.tag) &&
        seen.layer == object.Layer()) {
        return seen;
    }
    // New to this level (or a new object where a gone one was, or one that
    // changed what it is): look at it closely once.
    seen = Seen{};
    seen.id = object.InstanceId();
    seen.tag = object.tag;
    seen.layer = object.Layer();
    seen.collider = object.GetComponent<eng::Collider>();
    seen.course = seen.collider && Classify(object, seen.kind);
    if (seen.course) {
        seen.shape.box = dynamic_cast<const eng::BoxCollider*>(seen.collider);
        seen.shape.sphere = dynamic_cast<const eng::SphereCollider*>(seen.collider);
        seen.shape.capsule = dynamic_cast<const eng::CapsuleCollider*>(seen.collider);
        seen.course = seen.shape.box || seen.shape.sphere || seen.shape.capsule;
    }
    return seen;
}

// Every look runs this for every course object: kept in line with its callers.
[[gnu::always_inline]] inline void Autopilot::AddPiece(eng::GameObject& object, Seen& seen) {
    const eng::Collider* collider = seen.collider;
    // Loose things that tumble (a dropped stick, cut pieces) are not course.
    const eng::Rigidbody* body = collider->AttachedRigidbody();
    const bool loose = body && !body->isKinematic;
    const bool counts = collider->Enabled() && !loose;
    if (counts != seen.counted) {
        seen.counted = counts;
        firstChanged_ = std::min(firstChanged_, pieces_.size());
    }
    if (counts) {
        // Course pieces mostly stand still: their box is worked out again
        // only when their placement or shape changed.
        const uint64_t stamp = object.transform().WorldChangeStamp();  // the collider's own
        // Compared to the bit: a box worked out again from the same bits
        // comes out the same.
        static_assert(sizeof(eng::Vec4) == 16 && sizeof(eng::Vec3) == 12);
        const eng::Vec4 size = ShapeSize(seen.shape);
        const eng::Vec3 offset = collider->Center();
        if (!seen.placed || stamp != seen.stamp ||
            std::memcmp(&size, &seen.size, sizeof size) != 0 ||
            std::memcmp(&offset, &seen.offset, sizeof offset) != 0) {
            ColliderBounds(seen.shape, *collider, seen.piece.min, seen.piece.max);
            seen.piece.kind = seen.kind;
            seen.piece.object = &object;
            seen.piece.centre = (seen.piece.min + seen.piece.max) * 0.5f;
            seen.piece.length = 2 * object.transform().LossyScale().y;
            seen.stamp = stamp;
            seen.size = size;
            seen.offset = offset;
            seen.placed = true;
            firstChanged_ = std::min(firstChanged_, pieces_.size());
        }
        pieces_.push_back(seen.piece);
    }
}

void Autopilot::AddPieces(eng::GameObject& object, const eng::GameObject& runner) {
    if (!object.ActiveInHierarchy() || &object == &runner) return;
    Seen& seen = Recognise(object);
    if (seen.course) {
        course_.emplace_back(&object, &seen);
        AddPiece(object, seen);
    }
    for (eng::Transform* child : object.transform().Children()) {
        AddPieces(child->gameObject(), runner);
    }
}

bool Autopilot::AddCourse() {
    for (const auto& [object, seen] : course_) {
        if (seen->id != object->InstanceId() || seen->layer != object->Layer() ||
            !SameTag(seen->tag, object->tag)) {
            return false;
        }
        AddPiece(*object, *seen);
    }
    return true;
}

void Autopilot::MarkDeadEnds(size_t same) {
    // Whether a rail ends over nothing depends on the pieces alone: while
    // they stand as they did at the last look, so do the marks.
    // Compared to the bit, everything but the mark: the marks are worked out
    // from these fields alone, so equal bits give equal marks.
    static_assert(offsetof(Piece, deadEnd) == 11 * 4, "kind, min, max, centre, length");
    const auto samePlace = [](const Piece& a, const Piece& b) {
        return std::memcmp(&a, &b, offsetof(Piece, deadEnd)) == 0 && a.object == b.object;
    };
    same = std::min({same, pieces_.size(), marked_.size()});
    if (pieces_.size() == marked_.size() &&
        std::equal(pieces_.begin() + same, pieces_.end(), marked_.begin() + same, samePlace)) {
        for (size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].kind == PieceKind::Rail) pieces_[i].deadEnd = marked_[i].deadEnd;
        }
        return;
    }
    // Only the ground, the finish and the rails decide the marks (and the
    // rails' pairs Needs keeps): a saw or a prize that moved or went leaves
    // them as they were while those stand in the same order, to the bit.
    const auto marksBy = [](PieceKind kind) {
        return kind == PieceKind::Ground || kind == PieceKind::Finish || kind == PieceKind::Rail;
    };
    markSources_.clear();
    for (const Piece& p : pieces_) {
        if (marksBy(p.kind)) markSources_.push_back(p);
    }
    if (std::equal(markSources_.begin(), markSources_.end(), markedSources_.begin(),
                   markedSources_.end(), samePlace)) {
        size_t n = 0;
        for (Piece& p : pieces_) {
            if (!marksBy(p.kind)) continue;
            if (p.kind == PieceKind::Rail) p.deadEnd = markedSources_[n].deadEnd;
            ++n;
        }
        marked_ = pieces_;
        return;
    }
    for (Piece& rail : pieces_) {
        if (rail.kind != PieceKind::Rail) continue;
        // Past the rail's far end there must be something to land on or
        // another rail to take over; otherwise the stick drops into the gap.
        const float z = rail.max.z + 1.0f;
        bool continues = false;
        for (const Piece& p : pieces_) {
            if (&p == &rail) continue;
            const bool under = p.kind == PieceKind::Ground || p.kind == PieceKind::Finish;
            const bool next = p.kind == PieceKind::Rail && p.max.z > rail.max.z + 0.5f;
            if (!under && !next) continue;
            if (!Overlaps(p.min.z, p.max.z + (under ? 3.0f : 0.0f), z - 1.5f, z)) continue;
            if (!Overlaps(p.min.x, p.max.x, rail.min.x - 3, rail.max.x + 3)) continue;
            if (under && p.max.y > rail.max.y + 0.5f) continue;
            if (under && p.max.y < rail.max.y - 30) continue;
            continues = true;
            break;
        }
        rail.deadEnd = !continues;
    }
    marked_ = pieces_;
    markedSources_.clear();
    for (const Piece& p : pieces_) {
        if (marksBy(p.kind)) markedSources_.push_back(p);
    }
    ++markedPieces_;
}

void Autopilot::LookAround() {
    if (const PlayerController* runner = PlayerController::Instance.Get()) Look(*runner);
}

Autopilot::Plan Autopilot::PlanNow() {
    const PlayerController* runner = PlayerController::Instance.Get();
    return runner ? PlanFor(*runner) : Plan{};
}

Autopilot::Plan Autopilot::PlanFor(const PlayerController& runner) {
    Look(runner);
    Needs(runner, needLeft_, needRight_);
    Plan plan;
    plan.x = KeepBetweenRails(runner, ChooseLane(runner));
    plan.cost = BestRow(kSamples - 1)[endLane_];
    return plan;
}

void Autopilot::Look(const PlayerController& runner) {
    pieces_.clear();
    const eng::Engine::SceneInfo* scene = engine_.GetScene(engine_.ActiveScene());
    if (!scene) {
        marksFresh_ = false;
        return;
    }
    // What was seen of another level's objects is of no more use.
    if (scene->handle != seenScene_ || &runner != seenFor_) {
        seen_.clear();
        walk_.clear();
        course_.clear();
        walked_ = false;
        seenScene_ = scene->handle;
        seenFor_ = &runner;
    }
    // While the trees keep their shape the walk would meet the same course
    // objects in the same order, so only those are looked at again. A tag is
    // a plain field the engine does not hear of: one of them retagged sends
    // the look round the whole walk. (Objects are tagged before they go live,
    // so one that was not course does not become course by its tag alone.)
    const uint64_t tree = engine_.TreeStamp();
    firstChanged_ = std::numeric_limits<size_t>::max();
    if (walked_ && tree == walkedTree_ && AddCourse()) {
        // The same objects as the last look, in the same order.
    } else {
        pieces_.clear();
        firstChanged_ = 0;
        visited_ = 0;
        course_.clear();
        for (eng::GameObject* root : scene->roots) AddPieces(*root, runner.gameObject());
        walkedTree_ = tree;
        walked_ = true;
    }
    // The pieces before the first a course object or a moving piece changed
    // are those of the last look.
    const size_t amended = courseSense_->Amend(engine_, runner, pieces_);
    MarkDeadEnds(marksFresh_ ? std::min(firstChanged_, amended) : 0);
    marksFresh_ = true;
}

const Autopilot::Piece* Autopilot::PieceUnder(PieceKind kind, float x, float z) const {
    const Piece* best = nullptr;
    for (const Piece& p : pieces_) {
        if (p.kind != kind || x < p.min.x || x > p.max.x || z < p.min.z || z > p.max.z) continue;
        if (!best || p.max.y > best->max.y) best = &p;
    }
    return best;
}

void Autopilot::Needs(const PlayerController& runner, float& left, float& right) {
    const float z0 = runner.transform().Position().z;
    float need = 0;
    // Only rails that lead on can make a pair to ride.
    rails_.clear();
    for (const Piece& a : pieces_) {
        if (a.kind == PieceKind::Lava && a.max.z > z0 && a.min.z < z0 + kNeedsHorizon) {
            // Each tick melts LavaDropAmount off the whole stick; crossing at
            // running speed gives this many ticks, and one more on the way in.
            const float speed = std::max(1.0f, runner.ForwardSpd);
            const float ticks = (a.max.z - a.min.z) / speed / std::max(0.02f, runner.DropRate) + 2;
            need = std::max(need, ticks * runner.LavaDropAmount / 2 + 0.3f);
        }
        if (a.kind == PieceKind::Rail && !a.deadEnd) rails_.push_back(&a);
    }
    // The pairs depend on the pieces alone: while the pieces stand as they
    // did (the same marking of them), what was worked out of them stands.
    if (spacingOf_ != markedPieces_ || spacing_.size() != rails_.size()) {
        spacing_.assign(rails_.size(), -1);
        spacingOf_ = markedPieces_;
    }
    for (size_t n = 0; n < rails_.size(); ++n) {
        const Piece* a = rails_[n];
        if (a->max.z < z0 || a->min.z > z0 + kNeedsHorizon) continue;
        float& spacing = spacing_[n];
        if (spacing < 0) {
            // The narrowest pair this rail forms with a rail to its right.
            spacing = std::numeric_limits<float>::max();
            for (const Piece* b : rails_) {
                if (b->centre.x <= a->centre.x + 2 * kRailInner) continue;
                if (!Overlaps(a->min.z, a->max.z, b->min.z, b->max.z)) continue;
                spacing = std::min(spacing, b->centre.x - a->centre.x);
            }
        }
        if (spacing < std::numeric_limits<float>::max()) {
            need = std::max(need, spacing / 2 + kRailReachMargin + 0.1f);
        }
    }
    left = right = need;
}

namespace {

// What a row's description says of a piece besides its X extent.
constexpr int32_t kFlat = 1;             // ground level with the runner's feet
constexpr int32_t kAtBodyHeight = 2;     // at the height of the runner's body
constexpr int32_t kAtStickHeight = 4;    // ... of the stick
constexpr int32_t kDeadEndHere = 8;      // a rail ending over nothing, alongside the row
constexpr int32_t kAhead = 16;           // a prize not yet passed
constexpr int32_t kDeadZoneHeight = 32;  // a dead zone the body would fall into

}  // namespace

bool Autopilot::GatherRowSources(const PlayerController& runner) {
    const eng::Vec3 at = runner.transform().Position();
    const float y = at.y;
    const bool stick = runner.PlayerStick != nullptr;
    RowSetting& s = setting_;
    s.onGround = runner.IsOnGround() ? 1 : 0;
    s.left = stick ? runner.LeftLength() : 0;
    s.right = stick ? runner.RightLength() : 0;
    s.needLeft = needLeft_;
    s.needRight = needRight_;
    s.base = runner.PlatformBasePoint;
    s.sideLimit = runner.SideLimit;
    floors_.clear();
    hazards_.clear();

    // What lies under each lane: ground (and whether it is level), or a rail
    // within reach on either side.
    for (const Piece& p : pieces_) {
        RowSource source;
        source.zMin = p.min.z;
        source.zMax = p.max.z;
        RowPiece& piece = source.piece;
        if (p.kind == PieceKind::Ground || p.kind == PieceKind::Finish) {
            if (p.max.y > y + 0.6f || p.max.y < y - 25) continue;
            piece.kind = static_cast<int32_t>(PieceKind::Ground);
            piece.flags = p.max.y > y - 0.6f ? kFlat : 0;
            piece.minX = p.min.x;
            piece.maxX = p.max.x;
        } else if (p.kind == PieceKind::Rail && stick) {
            if (p.max.y < y - 8 || p.min.y > y + kStickHeightHigh + 1) continue;
            piece.kind = static_cast<int32_t>(PieceKind::Rail);
            piece.centreX = p.centre.x;
        } else {
            continue;
        }
        floors_.push_back(source);
    }

    // What costs or pays, in the pieces' order (the sums depend on it). A
    // piece that could add nothing to any lane is left out.
    for (const Piece& p : pieces_) {
        if (p.kind == PieceKind::Ground || p.kind == PieceKind::Finish) continue;
        RowSource source;
        source.zMin = p.min.z;
        source.zMax = p.max.z;
        RowPiece& piece = source.piece;
        piece.kind = static_cast<int32_t>(p.kind);
        piece.minX = p.min.x;
        piece.maxX = p.max.x;
        const bool bodyHeight = Overlaps(p.min.y, p.max.y, y, y + kBodyHeight);
        const bool stickHeight =
            Overlaps(p.min.y, p.max.y, y + kStickHeightLow, y + kStickHeightHigh);
        piece.flags = (bodyHeight ? kAtBodyHeight : 0) | (stickHeight ? kAtStickHeight : 0);
        switch (p.kind) {
            case PieceKind::Saw:
            case PieceKind::Block:
                if (!bodyHeight && !stickHeight) continue;
                break;
            case PieceKind::DeadZone:
                if (!Overlaps(p.min.y, p.max.y, y - 1, y + kBodyHeight)) continue;
                piece.flags = kDeadZoneHeight;
                break;
            case PieceKind::Lava:
                piece.flags = 0;
                break;
            case PieceKind::StickPickup:
            case PieceKind::Gem:
                if (!(p.max.z > at.z) || (!bodyHeight && !stickHeight)) continue;
                piece.flags |= kAhead;
                if (p.kind == PieceKind::StickPickup) piece.length = p.length;
                break;
            case PieceKind::Rail:
                // Whether it ends alongside the row is the row's to say.
                source.deadEnd = p.deadEnd;
                if (!bodyHeight && !p.deadEnd) continue;
                break;
            default:
                continue;
        }
        hazards_.push_back(source);
    }

    // Compared as the rows' keys are, to the bit.
    static_assert(sizeof(RowSource) == 9 * 4);
    const auto same = [](const std::vector<RowSource>& a, const std::vector<RowSource>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RowSource)) == 0);
    };
    if (sourcesKept_ && std::memcmp(&keptSetting_, &s, sizeof s) == 0 &&
        same(keptFloors_, floors_) && same(keptHazards_, hazards_)) {
        return false;
    }
    keptSetting_ = s;
    keptFloors_.assign(floors_.begin(), floors_.end());
    keptHazards_.assign(hazards_.begin(), hazards_.end());
    sourcesKept_ = true;
    return true;
}

void Autopilot::DescribeRow(float z, RowKey& key, float& below, float& above) const {
    key.setting = setting_;
    key.pieces.clear();
    // Every test below is of z against an end: between the nearest ends on
    // either side, all of them come out the same. On an end, nothing is kept.
    below = -kNever;
    above = kNever;
    const auto end = [z, &below, &above](float at) {
        if (at < z) {
            below = std::max(below, at);
        } else if (at > z) {
            above = std::min(above, at);
        } else if (at == z) {
            below = above = z;
        }
    };
    for (const RowSource& source : floors_) {
        end(source.zMin);
        end(source.zMax);
        if (z < source.zMin || z > source.zMax) continue;
        key.pieces.push_back(source.piece);
    }
    key.floors = static_cast<int>(key.pieces.size());
    for (const RowSource& source : hazards_) {
        const float from = source.zMin - kLookBack;
        const float to = source.zMax + kLookBack;
        end(from);
        end(to);
        if (source.deadEnd) {
            end(source.zMin);
            end(source.zMax);
        }
        if (z < from || z > to) continue;
        RowPiece piece = source.piece;
        if (source.deadEnd) {
            if (z >= source.zMin && z <= source.zMax) piece.flags |= kDeadEndHere;
            if (!(piece.flags & (kAtBodyHeight | kDeadEndHere))) continue;
        }
        key.pieces.push_back(piece);
    }
}

bool Autopilot::SameKey(const RowKey& a, const RowKey& b) {
    return a.floors == b.floors && a.pieces.size() == b.pieces.size() &&
           std::memcmp(&a.setting, &b.setting, sizeof a.setting) == 0 &&
           std::memcmp(a.pieces.data(), b.pieces.data(), a.pieces.size() * sizeof(RowPiece)) == 0;
}

// FNV-1a over the description's four-byte words (every field is one, so
// there is no padding in them).
uint64_t Autopilot::HashKey(const RowKey& key) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i + 4 <= size; i += 4) {
            uint32_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            hash = (hash ^ word) * 1099511628211ull;
        }
    };
    mix(&key.setting, sizeof key.setting);
    mix(&key.floors, sizeof key.floors);
    mix(key.pieces.data(), key.pieces.size() * sizeof(RowPiece));
    return hash;
}

const Autopilot::PaintedRow& Autopilot::Row(RowKey& key, int& slot, int hint) {
    static_assert(sizeof(RowSetting) == 7 * 4 && sizeof(RowPiece) == 6 * 4);
    if (painted_.empty()) {
        // Room for the pieces of a busy row up front, so the kept rows stop
        // allocating after the first frames.
        painted_.resize(kPaintedRows);
        for (PaintedRow& row : painted_) row.key.pieces.reserve(64);
    }
    // Most often the row is painted as it was the last time, or as the row
    // ahead of it was (the runner moved on). Kept rows have keys of their
    // own, so a row found here is the one the search below would find.
    for (const int at : {slot, hint}) {
        if (at >= 0 && painted_[at].painting != 0 && SameKey(painted_[at].key, key)) {
            painted_[at].usedAt = choices_;
            slot = at;
            return painted_[at];
        }
    }
    key.hash = HashKey(key);
    int oldest = 0;
    for (int n = 0; n < kPaintedRows; ++n) {
        PaintedRow& row = painted_[n];
        if (row.painting != 0 && row.key.hash == key.hash && SameKey(row.key, key)) {
            row.usedAt = choices_;
            slot = n;
            return row;
        }
        if (row.usedAt < painted_[oldest].usedAt) oldest = n;
    }
    slot = oldest;
    // More rows than a window holds are kept, so the oldest is never one
    // this lane choice asked for.
    PaintedRow& row = painted_[oldest];
    row.key.setting = key.setting;
    row.key.floors = key.floors;
    row.key.pieces.assign(key.pieces.begin(), key.pieces.end());
    row.key.hash = key.hash;
    row.painting = ++paintings_;
    row.usedAt = choices_;
    PaintRow(row.key, row.cost.data(), row.reward.data());
    return row;
}

namespace {

// The lanes whose X may lie in [lo, hi], one lane wider on each side so the
// exact tests made per lane decide the edges.
void LaneSpan(float lo, float hi, int lanes, float minX, float step, int& first, int& last) {
    lo = std::clamp(lo, minX - 1, minX + step * lanes + 1);
    hi = std::clamp(hi, minX - 1, minX + step * lanes + 1);
    first = std::max(0, static_cast<int>(std::floor((lo - minX) / step)) - 1);
    last = std::min(lanes - 1, static_cast<int>(std::ceil((hi - minX) / step)) + 1);
}

}  // namespace

void Autopilot::PaintRow(const RowKey& key, float* cost, float* reward) {
    const RowSetting& s = key.setting;
    const float left = s.left;
    const float right = s.right;
    auto laneX = [](int i) { return kMinX + kStep * i; };

    std::array<bool, kLanes> ground{}, level{}, leftRail{}, rightRail{};
    int first = 0, last = -1;
    for (int n = 0; n < key.floors; ++n) {
        const RowPiece& p = key.pieces[n];
        if (p.kind == static_cast<int32_t>(PieceKind::Ground)) {
            const bool flat = (p.flags & kFlat) != 0;
            LaneSpan(p.minX + kFootMargin, p.maxX - kFootMargin, kLanes, kMinX, kStep, first, last);
            for (int i = first; i <= last; ++i) {
                const float x = laneX(i);
                if (x < p.minX + kFootMargin || x > p.maxX - kFootMargin) continue;
                ground[i] = true;
                level[i] = level[i] || flat;
            }
        } else {
            const float rx = p.centreX;
            LaneSpan(rx + kRailInner, rx + left - kRailReachMargin, kLanes, kMinX, kStep, first,
                     last);
            for (int i = first; i <= last; ++i) {
                const float x = laneX(i);
                if (rx <= x - kRailInner && rx >= x - left + kRailReachMargin) leftRail[i] = true;
            }
            LaneSpan(rx - right + kRailReachMargin, rx - kRailInner, kLanes, kMinX, kStep, first,
                     last);
            for (int i = first; i <= last; ++i) {
                const float x = laneX(i);
                if (rx >= x + kRailInner && rx <= x + right - kRailReachMargin) rightRail[i] = true;
            }
        }
    }

    // These costs are whole numbers, so adding them in any order gives the
    // same sum; written without branches the loop runs four lanes at a time.
    for (int i = 0; i < kLanes; ++i) {
        const bool rails = leftRail[i] && rightRail[i];
        const float none = !ground[i] && !rails ? kVoidCost : 0.0f;
        // Where rails lead on over lower ground (the finish stair), riding them
        // is better than coming down early: the further tiles pay more.
        const float comeDown = ground[i] && !level[i] && !rails ? kComeDownCost : 0.0f;
        // Leaving the platform's band.
        const float band =
            s.onGround && std::abs(laneX(i) - s.base) > s.sideLimit ? kOutOfBandCost : 0.0f;
        cost[i] = none + comeDown + band;
        reward[i] = 0;
    }

    // Each piece adds to the lanes it can touch, in the pieces' order, so every
    // lane sums exactly as it would piece by piece.
    const float reach = std::max(kBodyRadius, std::max(left, right)) + kStep;
    const bool shortStick = left < s.needLeft || right < s.needRight;
    for (size_t n = key.floors; n < key.pieces.size(); ++n) {
        const RowPiece& p = key.pieces[n];
        const PieceKind kind = static_cast<PieceKind>(p.kind);
        const bool bodyHeight = (p.flags & kAtBodyHeight) != 0;
        const bool stickHeight = (p.flags & kAtStickHeight) != 0;
        LaneSpan(p.minX - reach, p.maxX + reach, kLanes, kMinX, kStep, first, last);
        for (int i = first; i <= last; ++i) {
            const float x = laneX(i);
            const float bodyMin = x - kBodyRadius, bodyMax = x + kBodyRadius;
            const bool atBody = bodyHeight && Overlaps(p.minX, p.maxX, bodyMin, bodyMax);
            const bool atStick = stickHeight && Overlaps(p.minX, p.maxX, x - left, x + right);
            // A pickup is only sure to be taken well inside the stick's reach.
            const bool takes =
                atBody || (stickHeight && Overlaps(p.minX, p.maxX, x - left + kTakeMargin,
                                                   x + right - kTakeMargin));
            switch (kind) {
                case PieceKind::Saw:
                case PieceKind::Block: {
                    if (atBody) cost[i] += kDeathCost;
                    if (!atStick || atBody) break;
                    // A saw takes what lies beyond it; the cost is what is lost,
                    // and much more when what is left cannot carry the stick
                    // over what comes next.
                    float lost = 0;
                    bool tooShort = false;
                    if (p.minX > x && p.minX < x + right) {
                        const float keep = p.minX - x;
                        lost += right - keep;
                        tooShort = tooShort || keep < s.needRight;
                    }
                    if (p.maxX < x && p.maxX > x - left) {
                        const float keep = x - p.maxX;
                        lost += left - keep;
                        tooShort = tooShort || keep < s.needLeft;
                    }
                    if (kind == PieceKind::Saw) {
                        cost[i] += lost * kCutCostPerUnit + (tooShort ? kShortStickCost : 0);
                    } else {
                        cost[i] += lost;  // a wall only pushes the stick aside
                    }
                    break;
                }
                case PieceKind::DeadZone:
                    if (Overlaps(p.minX, p.maxX, bodyMin, bodyMax)) cost[i] += kDeathCost;
                    break;
                case PieceKind::Lava:
                    if (Overlaps(p.minX, p.maxX, bodyMin, bodyMax)) cost[i] += kLavaCost;
                    break;
                case PieceKind::StickPickup:
                    if (takes) {
                        reward[i] += kStickReward * p.length * (shortStick ? kShortStickBonus : 1);
                    }
                    break;
                case PieceKind::Gem:
                    if (takes) reward[i] += kGemReward;
                    break;
                case PieceKind::Rail:
                    // The body passes between the rails, never through one.
                    if (atBody) cost[i] += kDeathCost;
                    if ((p.flags & kDeadEndHere) && Overlaps(p.minX, p.maxX, x - left, x + right)) {
                        cost[i] += kDeadEndCost;
                    }
                    break;
                default:
                    break;
            }
        }
    }
}

namespace {

constexpr int kBlock = 64;  // lanes kept in registers while every offset is taken

// For every lane of a row of `lanes` (whole blocks) from `source`: the least of source[i + d] +
// penalty[d] over the offsets d from -reach to reach, into `reached`, and
// that plus the lane's cost into `best`; a block of kBlock lanes at a time
// takes every offset in turn. The least of a set of values is the same taken
// in any order, and rounding keeps order, so the least of a + p and b + p is
// the least of a and b, plus p, to the bit: the two offsets of one size share
// an addition.
void LeastOfRow(int lanes, const float* source, const float* penalty, int reach, const float* cost,
                float* reached, float* best) {
    for (int i = 0; i < lanes; ++i) reached[i] = source[i] + penalty[0];
    for (int first = 0; first < lanes; first += kBlock) {
        for (int d = 1; d <= reach; ++d) {
            const float step = penalty[d];
            for (int i = first; i < first + kBlock; ++i) {
                reached[i] = std::min(reached[i], std::min(source[i - d], source[i + d]) + step);
            }
        }
    }
    for (int i = 0; i < lanes; ++i) best[i] = reached[i] + cost[i];
}

#if defined(LB_AUTOPILOT_AVX)
// The same, eight lanes to a register and the eight registers of a block kept
// as they are while every offset is taken, where the processor has them. The
// additions and the least are the same operations either way, so the values
// come out the same to the last bit. A block whose last eight lanes are all
// past the row's lanes leaves them out.
template <bool kEighth>
[[gnu::target("avx"), gnu::always_inline]] inline void LeastOfBlockWide(
    const float* source, const float* penalty, int reach, const float* cost, float* reached,
    float* best) {
    const __m256 stay = _mm256_set1_ps(penalty[0]);
    __m256 s0 = _mm256_add_ps(_mm256_loadu_ps(source), stay);
    __m256 s1 = _mm256_add_ps(_mm256_loadu_ps(source + 8), stay);
    __m256 s2 = _mm256_add_ps(_mm256_loadu_ps(source + 16), stay);
    __m256 s3 = _mm256_add_ps(_mm256_loadu_ps(source + 24), stay);
    __m256 s4 = _mm256_add_ps(_mm256_loadu_ps(source + 32), stay);
    __m256 s5 = _mm256_add_ps(_mm256_loadu_ps(source + 40), stay);
    __m256 s6 = _mm256_add_ps(_mm256_loadu_ps(source + 48), stay);
    __m256 s7 = kEighth ? _mm256_add_ps(_mm256_loadu_ps(source + 56), stay) : stay;
    for (int d = 1; d <= reach; ++d) {
        const __m256 step = _mm256_set1_ps(penalty[d]);
        const float* left = source - d;
        const float* right = source + d;
        // (Lambdas would not take the function's target, so the steps are spelt out.)
#define LB_TAKE(sum, at)                                                                 \
    sum = _mm256_min_ps(sum, _mm256_add_ps(_mm256_min_ps(_mm256_loadu_ps(left + (at)),   \
                                                         _mm256_loadu_ps(right + (at))), \
                                           step))
        LB_TAKE(s0, 0);
        LB_TAKE(s1, 8);
        LB_TAKE(s2, 16);
        LB_TAKE(s3, 24);
        LB_TAKE(s4, 32);
        LB_TAKE(s5, 40);
        LB_TAKE(s6, 48);
        if constexpr (kEighth) LB_TAKE(s7, 56);
#undef LB_TAKE
    }
#define LB_PUT(sum, at)                    \
    _mm256_storeu_ps(reached + (at), sum); \
    _mm256_storeu_ps(best + (at), _mm256_add_ps(sum, _mm256_loadu_ps(cost + (at))))
    LB_PUT(s0, 0);
    LB_PUT(s1, 8);
    LB_PUT(s2, 16);
    LB_PUT(s3, 24);
    LB_PUT(s4, 32);
    LB_PUT(s5, 40);
    LB_PUT(s6, 48);
    if constexpr (kEighth) {
        LB_PUT(s7, 56);
    }
#undef LB_PUT
}

// A whole row of `lanes` lanes, out of line so the blocks have the registers
// to themselves; past the lanes it leaves best and reached as they were.
[[gnu::target("avx"), gnu::noinline]] void LeastOfRowWide(int lanes, const float* row,
                                                          const float* penalty, int reach,
                                                          const float* cost, float* reached,
                                                          float* best) {
    for (int first = 0; first < lanes; first += kBlock) {
        if (first + kBlock - 8 < lanes) {
            LeastOfBlockWide<true>(row + first, penalty, reach, cost + first, reached + first,
                                   best + first);
        } else {
            LeastOfBlockWide<false>(row + first, penalty, reach, cost + first, reached + first,
                                    best + first);
        }
    }
}

// The same again, sixteen lanes to a register: a whole row of kWidestRow
// lanes stays in twelve registers while every offset is taken, where the processor
// has them. The same additions and least as the other forms, so the same
// bits; the lanes past the row's lanes are worked out too, as the plain loop
// does, and are made padding again by the caller.
constexpr int kWidestRow = 12 * 16;

// The least of each pair of lanes, as _mm512_min_ps (whose header this
// compiler warns about when inlined): every lane kept by the mask.
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512 Least16(__m512 a, __m512 b) {
    return _mm512_maskz_min_ps(static_cast<__mmask16>(0xFFFF), a, b);
}
[[gnu::target("avx512f"), gnu::noinline]] void LeastOfRowWidest(const float* row,
                                                                const float* penalty, int reach,
                                                                const float* cost, float* reached,
                                                                float* best) {
    const __m512 stay = _mm512_set1_ps(penalty[0]);
#define LB_START(sum, at) __m512 sum = _mm512_add_ps(_mm512_loadu_ps(row + (at)), stay)
    LB_START(s0, 0);
    LB_START(s1, 16);
    LB_START(s2, 32);
    LB_START(s3, 48);
    LB_START(s4, 64);
    LB_START(s5, 80);
    LB_START(s6, 96);
    LB_START(s7, 112);
    LB_START(s8, 128);
    LB_START(s9, 144);
    LB_START(s10, 160);
    LB_START(s11, 176);
#undef LB_START
    for (int d = 1; d <= reach; ++d) {
        const __m512 step = _mm512_set1_ps(penalty[d]);
        const float* left = row - d;
        const float* right = row + d;
#define LB_TAKE(sum, at) \
    sum = Least16(       \
        sum,             \
        _mm512_add_ps(Least16(_mm512_loadu_ps(left + (at)), _mm512_loadu_ps(right + (at))), step))
        LB_TAKE(s0, 0);
        LB_TAKE(s1, 16);
        LB_TAKE(s2, 32);
        LB_TAKE(s3, 48);
        LB_TAKE(s4, 64);
        LB_TAKE(s5, 80);
        LB_TAKE(s6, 96);
        LB_TAKE(s7, 112);
        LB_TAKE(s8, 128);
        LB_TAKE(s9, 144);
        LB_TAKE(s10, 160);
        LB_TAKE(s11, 176);
#undef LB_TAKE
    }
#define LB_PUT(sum, at)                    \
    _mm512_storeu_ps(reached + (at), sum); \
    _mm512_storeu_ps(best + (at), _mm512_add_ps(sum, _mm512_loadu_ps(cost + (at))))
    LB_PUT(s0, 0);
    LB_PUT(s1, 16);
    LB_PUT(s2, 32);
    LB_PUT(s3, 48);
    LB_PUT(s4, 64);
    LB_PUT(s5, 80);
    LB_PUT(s6, 96);
    LB_PUT(s7, 112);
    LB_PUT(s8, 128);
    LB_PUT(s9, 144);
    LB_PUT(s10, 160);
    LB_PUT(s11, 176);
#undef LB_PUT
}
#endif

// The first row's values: its cost, and what moving there from `x` costs,
// prohibitive past twice the reach.
void FirstRow(int lanes, float minX, float step, const float* cost, float x, float maxShift,
              float* best) {
    const float twice = 2 * maxShift;
    int i = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 from = _mm_set1_ps(x);
    const __m128 limit = _mm_set1_ps(twice);
    for (; i + 4 <= lanes; i += 4) {
        const __m128 lane = _mm_cvtepi32_ps(_mm_setr_epi32(i, i + 1, i + 2, i + 3));
        const __m128 laneX = _mm_add_ps(_mm_set1_ps(minX), _mm_mul_ps(_mm_set1_ps(step), lane));
        const __m128 shift = _mm_andnot_ps(sign, _mm_sub_ps(laneX, from));
        const __m128 far =
            _mm_and_ps(_mm_cmpgt_ps(shift, limit),
                       _mm_mul_ps(_mm_set1_ps(kDeathCost), _mm_sub_ps(shift, limit)));
        const __m128 moved =
            _mm_add_ps(_mm_loadu_ps(cost + i), _mm_mul_ps(_mm_set1_ps(kMoveCost), shift));
        _mm_storeu_ps(best + i, _mm_add_ps(moved, far));
    }
#endif
    for (; i < lanes; ++i) {
        const float shift = std::abs(minX + step * i - x);
        best[i] = cost[i] + kMoveCost * shift + (shift > twice ? kDeathCost * (shift - twice) : 0);
    }
}

// A row's weighted cost less its reward, lane by lane: into `out`.
void WeighRow(int lanes, const float* cost, float weight, const float* reward, float* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 w = _mm_set1_ps(weight);
    for (; i + 4 <= lanes; i += 4) {
        _mm_storeu_ps(out + i,
                      _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(cost + i), w), _mm_loadu_ps(reward + i)));
    }
#endif
    for (; i < lanes; ++i) out[i] = cost[i] * weight - reward[i];
}

}  // namespace

float Autopilot::ChooseLane(const PlayerController& runner) {
    const eng::Vec3 at = runner.transform().Position();
    // Sideways travel per unit ahead: the runner turns as fast on rails as on
    // the ground but covers ground faster there.
    const float speed =
        std::max(4.0f, runner.ForwardSpd * std::max(1.0f, runner.SpeedMultiplier()));
    const float maxShift = std::max(0.15f, 0.9f * kSampleSpacing * 8.0f / speed);
    const int window = std::max(1, static_cast<int>(maxShift / kStep));

    // Only pieces near the window matter; keep the rest out of the loops.
    const float zEnd = at.z + kSampleSpacing * (kSamples + 1);
    auto near = std::partition(pieces_.begin(), pieces_.end(), [&](const Piece& p) {
        return p.max.z > at.z - 2 && p.min.z < zEnd + 2;
    });
    pieces_.erase(near, pieces_.end());

    // The first row the plan must work out again: all of them when the
    // runner stands elsewhere or moves at another speed, else the first
    // whose painting changed.
    ++choices_;
    const bool newSources = GatherRowSources(runner);
    uint32_t xBits = 0, shiftBits = 0;
    std::memcpy(&xBits, &at.x, sizeof xBits);
    std::memcpy(&shiftBits, &maxShift, sizeof shiftBits);
    int changed = planned_ && xBits == plannedX_ && shiftBits == plannedShift_ ? kSamples : 0;
    planned_ = true;
    plannedX_ = xBits;
    plannedShift_ = shiftBits;
    for (int k = 0; k < kSamples; ++k) {
        const float z = at.z + kFirstSample + kSampleSpacing * k;
        // A row still between the ends it lay between, of the same sources,
        // is described as before: its kept painting stands if still kept.
        if (!newSources && z > rowBelow_[k] && z < rowAbove_[k] && rowPainting_[k] != 0 &&
            painted_[rowSlot_[k]].painting == rowPainting_[k]) {
            painted_[rowSlot_[k]].usedAt = choices_;
            continue;
        }
        DescribeRow(z, rowKey_, rowBelow_[k], rowAbove_[k]);
        const PaintedRow& row = Row(rowKey_, rowSlot_[k], k + 1 < kSamples ? rowSlot_[k + 1] : -1);
        if (row.painting == rowPainting_[k]) continue;
        rowPainting_[k] = row.painting;
        changed = std::min(changed, k);
        const float weight = 1.0f / (1.0f + 0.05f * k);
        float* costs = &cost_[k * kRow];
        WeighRow(kLanes, row.cost.data(), weight, row.reward.data(), costs);
    }
    if (changed == 0) {
        FirstRow(kLanes, kMinX, kStep, cost_.data(), at.x, maxShift, BestRow(0));
    }
    // Each lane takes the cheapest lane of the row before within the window.
    // Only the cheapest values are worked out here, for every lane; which
    // lane gave a value is asked for along the few paths followed back
    // (FromLane), so the loop over every lane and offset is a plain minimum.
    // Each row of best_ is padded with values no candidate can beat, so every
    // offset runs over whole rows and the loop needs no edge cases.
    static_assert(kRow % kBlock == 0);
#if defined(LB_AUTOPILOT_AVX)
    static_assert(kRow == kWidestRow);
#endif
    reach_ = std::min(window, kPad);
#if defined(LB_AUTOPILOT_AVX)
    static const bool wide = __builtin_cpu_supports("avx");
    static const bool widest = __builtin_cpu_supports("avx512f");
#endif
    for (int k = std::max(1, changed); k < kSamples; ++k) {
        const float* penalty = penalties_[k].data() + kPad;
        const float* before = BestRow(k - 1);
        float* best = BestRow(k);
        const float* cost = &cost_[k * kRow];
        float* reached = &reached_[k * kRow];
#if defined(LB_AUTOPILOT_AVX)
        if (widest) {
            LeastOfRowWidest(before, penalty, reach_, cost, reached, best);
        } else if (wide) {
            LeastOfRowWide(kLanes, before, penalty, reach_, cost, reached, best);
        } else
#endif
        {
            LeastOfRow(kRow, before, penalty, reach_, cost, reached, best);
        }
        // Past the last lane the row stays padding for the next one.
        std::fill(best + kLanes, best + kRow, kNever);
        fromRow_[k] = ++fromRows_;
    }
    if (changed < kSamples) {
        // The first lane of the least value, as a walk keeping the first of
        // equal values finds it: the least is found first, then where it is.
        const float* last = BestRow(kSamples - 1);
        float least = last[0];
        int i = 1;
#if defined(__SSE2__)
        __m128 fours = _mm_set1_ps(least);
        for (; i + 4 <= kLanes; i += 4) fours = _mm_min_ps(fours, _mm_loadu_ps(last + i));
        alignas(16) float four[4];
        _mm_store_ps(four, fours);
        least = std::min(std::min(four[0], four[1]), std::min(four[2], four[3]));
#endif
        for (; i < kLanes; ++i) least = std::min(least, last[i]);
        endLane_ = static_cast<int>(std::find(last, last + kLanes, least) - last);
    }
    int lane = endLane_;
    // Where the best path stands half a unit ahead is where to head now; the
    // rising cost of late moves already makes it turn in good time.
    for (int k = kSamples - 1; k > 0; --k) lane = FromLane(k, lane);
    if (otherWay_) lane = OtherWay(lane);
    return kMinX + kStep * lane;
}

int Autopilot::FromLane(int k, int lane) {
    int& from = from_[k * kLanes + lane];
    uint64_t& known = fromKnown_[k * kLanes + lane];
    if (known == fromRow_[k]) return from;
    known = fromRow_[k];
    // The lowest lane of the row before whose value, with the same sum the
    // row was made from, gives this lane's (the walk over the offsets took
    // the first of equal values); none when nothing could reach it.
    const float* penalty = penalties_[k].data() + kPad;
    const float* before = BestRow(k - 1) + lane;  // padding past either side
    const float target = reached_[k * kRow + lane];
    from = lane;
    int d = -reach_;
#if defined(__SSE2__)
    // Four offsets at a time, the lowest matching first.
    const __m128 wanted = _mm_set1_ps(target);
    const __m128 never = _mm_set1_ps(kNever);
    for (; d + 4 <= reach_ + 1; d += 4) {
        const __m128 candidate = _mm_add_ps(_mm_loadu_ps(before + d), _mm_loadu_ps(penalty + d));
        const int match = _mm_movemask_ps(
            _mm_and_ps(_mm_cmplt_ps(candidate, never), _mm_cmpeq_ps(candidate, wanted)));
        if (match != 0) {
            from = lane + d + __builtin_ctz(static_cast<unsigned>(match));
            return from;
        }
    }
#endif
    for (; d <= reach_; ++d) {
        const float candidate = before[d] + penalty[d];
        if (candidate < kNever && candidate == target) {
            from = lane + d;
            break;
        }
    }
    return from;
}

int Autopilot::OtherWay(int lane) {
    const int apart = static_cast<int>(kOtherWay / kStep + 0.5f);
    int other = lane;
    float otherCost = std::numeric_limits<float>::max();
    for (int end = 0; end < kLanes; ++end) {
        const float cost = BestRow(kSamples - 1)[end];
        if (cost >= otherCost) continue;
        int start = end;
        for (int k = kSamples - 1; k > 0; --k) start = FromLane(k, start);
        if (std::abs(start - lane) < apart) continue;
        other = start;
        otherCost = cost;
    }
    return other;
}

void Autopilot::Feed(eng::InputSystem& system, Hand::Gesture gesture, eng::Vec2 position) {
    if (hand_) {
        hand_->Feed(system, gesture, position);
        return;
    }
    switch (gesture) {
        case Hand::Gesture::Down:
            system.FeedPointerDown(position);
            break;
        case Hand::Gesture::Move:
            system.FeedPointerMove(position);
            break;
        case Hand::Gesture::Up:
            system.FeedPointerUp(position);
            break;
    }
}

float Autopilot::KeepBetweenRails(const PlayerController& runner, float target) const {
    if (runner.IsOnGround() || !runner.PlayerStick) return target;
    // Riding a pair, the runner cannot be steered past half a unit inside
    // either rail; asking for more only loses track of the drag.
    const eng::Vec3 at = runner.transform().Position();
    float left = -PlayerController::kInfinity, right = PlayerController::kInfinity;
    for (const Piece& p : pieces_) {
        if (p.kind != PieceKind::Rail || at.z < p.min.z || at.z > p.max.z) continue;
        if (p.centre.x < at.x && p.centre.x >= at.x - runner.LeftLength()) {
            left = std::max(left, p.centre.x);
        }
        if (p.centre.x >= at.x && p.centre.x <= at.x + runner.RightLength()) {
            right = std::min(right, p.centre.x);
        }
    }
    if (left == -PlayerController::kInfinity || right == PlayerController::kInfinity) return target;
    // ...and both ends must keep reaching over their rails until the runner
    // is down, or it rides on one rail and drops the stick.
    const float low = std::max(left + kRailInner, right - runner.RightLength() + kRailReachMargin);
    const float high = std::min(right - kRailInner, left + runner.LeftLength() - kRailReachMargin);
    return low <= high ? std::clamp(target, low, high) : (low + high) / 2;
}

void Autopilot::Steer(eng::InputSystem& system, const PlayerController& runner, float target) {
    const float width = static_cast<float>(system.ScreenWidth());
    const float x = runner.transform().Position().x;
    // A drag that no longer moves the runner ran into a limit or a wall: take
    // where the runner settled as the new starting point.
    stillFrames_ = std::abs(x - lastRunnerX_) < 0.01f ? stillFrames_ + 1 : 0;
    lastRunnerX_ = x;
    ++framesSinceDrag_;
    if (stillFrames_ >= settleFrames_ && framesSinceDrag_ >= settleFrames_ &&
        std::abs(x - intendedX_) > 0.03f) {
        intendedX_ = x;
    }

    if (!pressed_) {
        pointer_ = system.ScreenCenter();
        Feed(system, Hand::Gesture::Down, pointer_);
        pressed_ = true;
        return;
    }
    float delta = std::clamp(target - intendedX_, -kMaxDragPerFrame, kMaxDragPerFrame);
    if (std::abs(delta) < 0.02f) return;
    const float pixels = delta / std::max(0.01f, runner.Sensivity) * width;
    const float next = pointer_.x + pixels;
    if (next < 0.1f * width || next > 0.9f * width) {
        // Out of room on the screen: lift the finger and put it down again.
        Feed(system, Hand::Gesture::Up, pointer_);
        pressed_ = false;
        return;
    }
    pointer_.x = next;
    Feed(system, Hand::Gesture::Move, pointer_);
    intendedX_ += delta;
    framesSinceDrag_ = 0;
}

void Autopilot::Pump(eng::InputSystem& system, double now) {
    const PlayerController* runner = PlayerController::Instance.Get();
    if (runner != runner_) {
        // A new level: start over as a player does, finger up.
        if (pressed_) Feed(system, Hand::Gesture::Up, pointer_);
        runner_ = runner;
        levelSeenAt_ = now;
        tapped_ = false;
        tapPhase_ = 0;
        pressed_ = false;
        intendedX_ = runner ? runner->transform().Position().x : 0;
        stillFrames_ = 0;
    }
    if (!runner) return;

    if (!tapped_) {
        if (tapPhase_ == 0 && now - levelSeenAt_ >= kReactionTime &&
            engine_.Find("Canvas/StartMenu")) {
            Feed(system, Hand::Gesture::Down, system.ScreenCenter());
            tapPhase_ = 1;
        } else if (tapPhase_ == 1) {
            Feed(system, Hand::Gesture::Up, system.ScreenCenter());
            tapPhase_ = 2;
        } else if (tapPhase_ == 2) {
            tapped_ = true;
        }
        return;
    }
    if (!runner->InPlay()) {
        if (pressed_) {
            Feed(system, Hand::Gesture::Up, pointer_);
            pressed_ = false;
        }
        return;
    }
    // Falling without a stick: nothing a drag can do.
    if (!runner->PlayerStick && !runner->IsOnGround()) return;

    const float target = PlanFor(*runner).x;
    if (courseSense_->Jumped(*runner)) intendedX_ = lastRunnerX_ = runner->transform().Position().x;
    if (debug_) {
        const eng::Vec3 at = runner->transform().Position();
        std::fprintf(stderr,
                     "autopilot t=%.2f x=%.2f y=%.2f z=%.2f target=%.2f intended=%.2f desired=%.2f "
                     "stick=%.3f ground=%d\n",
                     now, at.x, at.y, at.z, target, intendedX_, runner->DesiredX(),
                     runner->PlayerStick ? runner->PlayerStick->transform().Position().y : 0.0f,
                     runner->IsOnGround() ? 1 : 0);
    }
    Steer(system, *runner, target);
}

}  // namespace longbar::sim
