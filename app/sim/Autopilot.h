#pragma once
// A headless player. Each frame it looks at what is on screen -- the course
// pieces ahead of the runner (where they are, what they are by tag or layer,
// how big) and the stick's two lengths -- picks a lane, and drags the pointer
// towards it through the InputSystem as a finger would: a tap on the start
// area, then a held pointer moved in pixels, lifted and put down again when it
// nears the screen's edge. It never reads random draws, timers or the
// runner's steering target; what it knows of the runner's steering it learns
// from its own drags and from where the runner goes.
//
// The lane is chosen by a small dynamic programme over points ahead along Z:
// each candidate X costs what would happen there (no ground and no rail pair
// under it, a saw at the body, stick lost to a saw when the stick would then
// be too short for a rail gap or lava ahead, a dead zone) less what it would
// gain (stick pickups, gems); moving from one X to the next costs the lateral
// distance, and no step may ask for more sideways travel than the runner can
// make at its forward speed.
//
// A noisy player (HumanBot) plays on this planning: it puts its own hand
// between the gestures and the input system, and now and then asks for the
// other way.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputSource.h"

namespace eng {
class BoxCollider;
class CapsuleCollider;
class Collider;
class Engine;
class GameObject;
class SphereCollider;
}  // namespace eng

namespace longbar {

class PlayerController;

namespace sim {

class AutopilotPieces;

class Autopilot final : public eng::InputSource {
  public:
    // What a player tells apart on screen.
    enum class PieceKind { Ground, Finish, Rail, Saw, Block, StickPickup, Gem, Lava, DeadZone };

    struct Piece {
        PieceKind kind = PieceKind::Ground;
        eng::Vec3 min{0, 0, 0};
        eng::Vec3 max{0, 0, 0};
        eng::Vec3 centre{0, 0, 0};
        float length = 0;      // a stick pickup's length
        bool deadEnd = false;  // a rail that ends over nothing
        eng::GameObject* object = nullptr;
    };

    // The collider kinds a piece's box is read from; exactly one is set.
    struct Shape {
        const eng::BoxCollider* box = nullptr;
        const eng::SphereCollider* sphere = nullptr;
        const eng::CapsuleCollider* capsule = nullptr;
    };

    // Where the pointer gestures go. Without one they reach the input system
    // at once; a hand may hold them back or move them.
    class Hand {
      public:
        enum class Gesture { Down, Move, Up };
        virtual ~Hand() = default;
        virtual void Feed(eng::InputSystem& system, Gesture gesture, eng::Vec2 position) = 0;
    };

    explicit Autopilot(eng::Engine& engine);
    ~Autopilot() override;

    void Pump(eng::InputSystem& system, double now) override;

    // Not owned; null feeds the input system directly.
    void SetHand(Hand* hand) { hand_ = hand; }
    // While on, the lane choice takes the best way that starts at least
    // kOtherWay from the best one: a wrong call a player might make.
    void PreferOtherWay(bool on) { otherWay_ = on; }
    // Frames without a drag and without sideways motion before the runner
    // counts as settled where it stands; a slower hand waits longer.
    void SetSettleFrames(int frames) { settleFrames_ = frames; }

    // Looks at the whole course now (each frame's own look keeps only what
    // lies near ahead).
    void LookAround();
    // The course pieces of the last look.
    const std::vector<Piece>& Pieces() const { return pieces_; }
    // The piece of `kind` whose top lies under (x, z), highest first; null if none.
    const Piece* PieceUnder(PieceKind kind, float x, float z) const;
    bool Tapped() const { return tapped_; }

    // What a frame steers by: where to head now, and what the best way ahead
    // costs. The lane choice keeps what it painted and planned before and
    // works out again only what changed; a pilot that has played a while
    // must plan as a new one would.
    struct Plan {
        float x = 0;
        float cost = 0;
    };
    // Looks at the course and plans for the current runner; {} when there is none.
    Plan PlanNow();

  private:
    static constexpr float kStep = 0.1f;  // lateral resolution of the lane choice
    static constexpr float kMinX = -9.0f;
    static constexpr float kMaxX = 9.0f;
    static constexpr int kLanes = static_cast<int>((kMaxX - kMinX) / kStep + 1.5f);
    // kLanes rounded up to whole blocks of the lane choice's inner loop.
    static constexpr int kRow = (kLanes + 63) / 64 * 64;
    static constexpr int kSamples = 18;  // points ahead along Z
    static constexpr float kSampleSpacing = 1.0f;
    static constexpr float kOtherWay = 1.0f;
    static constexpr int kPad = 24;  // wider than any window (the speed is at least 4)
    static constexpr float kNever = std::numeric_limits<float>::max();

    Plan PlanFor(const PlayerController& runner);
    void Look(const PlayerController& runner);
    // What the autopilot remembers of an object it has looked at this level:
    // what it is, and its piece as of the placement it last had.
    struct Seen {
        uint64_t id = 0;
        std::string tag;
        int layer = 0;
        const eng::Collider* collider = nullptr;
        bool course = false;  // a collider of a kind the autopilot tells apart
        PieceKind kind = PieceKind::Ground;
        Shape shape;
        bool placed = false;
        bool counted = false;  // whether its piece counted at the last look
        uint64_t stamp = 0;
        eng::Vec4 size{0, 0, 0, 0};
        eng::Vec3 offset{0, 0, 0};
        Piece piece;
    };

    Seen& Recognise(eng::GameObject& object);
    // Walks a tree: notes its course objects in course_ and adds their pieces.
    void AddPieces(eng::GameObject& object, const eng::GameObject& runner);
    // The piece of one course object, if it counts now.
    void AddPiece(eng::GameObject& object, Seen& seen);
    // Adds the pieces of course_ while every object of it is still what it
    // was when walked; false at the first that is not.
    bool AddCourse();
    // The first `same` pieces are known to be those of the last marking (as
    // they are when nothing changed them since); the rest are compared.
    void MarkDeadEnds(size_t same);
    // What a row of the lane choice is painted from, and nothing else: the
    // runner's stick and band, and the pieces that touch the row with what
    // its place along Z and the runner's height make of each. Rows with the
    // same description paint the same, so a row is painted once while the
    // runner moves along a stretch where nothing begins or ends.
    struct RowPiece {
        int32_t kind = 0;
        int32_t flags = 0;  // kFlat, kAtBodyHeight, ... (Autopilot.cpp)
        float minX = 0;
        float maxX = 0;
        float centreX = 0;
        float length = 0;
    };
    struct RowSetting {
        int32_t onGround = 0;
        float left = 0;  // the stick's lengths, 0 without one
        float right = 0;
        float needLeft = 0;
        float needRight = 0;
        float base = 0;  // the platform's band
        float sideLimit = 0;
    };
    struct RowKey {
        RowSetting setting;
        int floors = 0;  // pieces [0, floors) hold the runner up; the rest cost or pay
        std::vector<RowPiece> pieces;
        uint64_t hash = 0;  // set once the key is looked for among all kept rows
    };
    struct PaintedRow {
        RowKey key;
        uint64_t painting = 0;  // which painting this is; 0 for none yet
        uint64_t usedAt = 0;    // the lane choice that last asked for it
        std::array<float, kLanes> cost{};
        std::array<float, kLanes> reward{};
    };
    static constexpr int kPaintedRows = 64;  // room for a whole window's rows and more

    // A piece as the rows of this lane choice see it, and where along Z.
    struct RowSource {
        RowPiece piece;
        float zMin = 0;
        float zMax = 0;
        int32_t deadEnd = 0;  // a rail that ends over nothing
    };
    // The setting and the pieces that may touch a row, once per lane choice;
    // false when they are what they were for the last one.
    bool GatherRowSources(const PlayerController& runner);
    // Also says how far the row may move along Z, both ends excluded, and
    // keep this description while the sources stand: (below, above).
    void DescribeRow(float z, RowKey& key, float& below, float& above) const;
    static bool SameKey(const RowKey& a, const RowKey& b);
    static uint64_t HashKey(const RowKey& key);
    // The painted row of `key`, painted now if no kept row has that key;
    // `slot` and then `hint` are where to look first; `slot` is left where
    // the row is kept.
    const PaintedRow& Row(RowKey& key, int& slot, int hint);
    // Each lane's cost (before the row's weight) and reward, from the key alone.
    static void PaintRow(const RowKey& key, float* cost, float* reward);
    // The stick half-lengths the course ahead asks for (rail gaps, lava).
    void Needs(const PlayerController& runner, float& left, float& right);
    float ChooseLane(const PlayerController& runner);
    // The first lane of the best path that starts at least kOtherWay from
    // `lane` (itself when there is none).
    int OtherWay(int lane);
    // The lane of row k - 1 that the best way to `lane` of row k comes from.
    int FromLane(int k, int lane);
    void Feed(eng::InputSystem& system, Hand::Gesture gesture, eng::Vec2 position);
    float KeepBetweenRails(const PlayerController& runner, float target) const;
    void Steer(eng::InputSystem& system, const PlayerController& runner, float target);

    eng::Engine& engine_;
    // Moving obstacles and portals (AutopilotPieces.h).
    std::unique_ptr<AutopilotPieces> courseSense_;
    Hand* hand_ = nullptr;
    bool otherWay_ = false;
    // LB_AUTOPILOT_DEBUG set: one line per frame on stderr (position, lane,
    // and the runner's own target for comparison; the choice never reads it).
    bool debug_ = false;
    std::vector<Piece> pieces_;
    std::vector<Piece> marked_;  // the pieces of the last look, with their marks
    // The ground, finish and rail pieces of the last marking of dead ends,
    // marked, and of this look (reused).
    std::vector<Piece> markedSources_;
    std::vector<Piece> markSources_;
    // The last look ended by marking dead ends (marked_ is its pieces), and
    // where among this look's pieces the first course object that changed
    // what it adds since put its piece (or would have).
    bool marksFresh_ = false;
    size_t firstChanged_ = 0;
    std::vector<const Piece*> rails_;  // Needs' rails that lead on
    // Which marking of the pieces marked_ is, counted from 1; Needs keeps the
    // narrowest pair of each of rails_ (-1 until asked) for one of them.
    uint64_t markedPieces_ = 1;
    uint64_t spacingOf_ = 0;
    std::vector<float> spacing_;
    std::unordered_map<const eng::GameObject*, Seen> seen_;
    // The objects of the last look in the order it met them, with what is
    // known of each (an entry of seen_, whose place never moves).
    std::vector<std::pair<const eng::GameObject*, Seen*>> walk_;
    size_t visited_ = 0;
    // The active course objects the last walk met, in its order, and the
    // engine's tree stamp then: while it stands, the walk is not repeated.
    std::vector<std::pair<eng::GameObject*, Seen*>> course_;
    uint64_t walkedTree_ = 0;
    bool walked_ = false;
    int seenScene_ = -1;
    const PlayerController* seenFor_ = nullptr;
    std::vector<PaintedRow> painted_;
    uint64_t paintings_ = 0;
    uint64_t choices_ = 0;
    RowSetting setting_;
    std::vector<RowSource> floors_;   // in the pieces' order
    std::vector<RowSource> hazards_;  // ...
    // The sources of the lane choice before, to tell whether these changed.
    RowSetting keptSetting_;
    std::vector<RowSource> keptFloors_;
    std::vector<RowSource> keptHazards_;
    bool sourcesKept_ = false;
    RowKey rowKey_;  // reused, so describing a row allocates nothing once warm
    // What the lane choice was last worked out from: the painting behind
    // each row, where the runner stood and how far it could move. Rows from
    // the first one that changed on are worked out again; none when nothing did.
    std::array<uint64_t, kSamples> rowPainting_{};
    std::array<int, kSamples> rowSlot_{};
    // Where along Z each row keeps its description while the sources stand.
    std::array<float, kSamples> rowBelow_{};
    std::array<float, kSamples> rowAbove_{};
    uint32_t plannedX_ = 0;  // the bits of the runner's X
    uint32_t plannedShift_ = 0;
    bool planned_ = false;
    int endLane_ = 0;  // where the best way ends
    // Rows of kRow lanes; best_'s rows are padded with kNever on both sides
    // (kPad lanes, shared by neighbouring rows) and past the last lane.
    static constexpr int kRowStride = kRow + kPad;
    float* BestRow(int k) { return &best_[kPad + k * kRowStride]; }
    std::array<float, kRow * kSamples> cost_{};
    std::array<float, kPad + kRowStride * kSamples> best_{};
    std::array<float, kRow * kSamples> reached_{};  // best_ before the lane's own cost
    // FromLane's answers: one holds while fromKnown_ has the working out of
    // its row it was found for (fromRow_, numbered from 1 by fromRows_).
    std::array<int, kLanes * kSamples> from_{};
    std::array<uint64_t, kLanes * kSamples> fromKnown_{};
    std::array<uint64_t, kSamples> fromRow_{};
    uint64_t fromRows_ = 0;
    int reach_ = 0;  // of the last lane choice
    // What moving d lanes, either way, between rows k - 1 and k costs.
    std::array<std::array<float, 2 * kPad + 1>, kSamples> penalties_{};  // [kPad + d] for +-d

    const PlayerController* runner_ = nullptr;
    double levelSeenAt_ = -1;
    bool tapped_ = false;
    int tapPhase_ = 0;  // 0 waiting, 1 pressed, 2 released
    bool pressed_ = false;
    bool releaseNext_ = false;
    eng::Vec2 pointer_{0, 0};
    // Where the runner is headed as far as the autopilot's own drags say;
    // resynchronised with where it actually settles.
    float intendedX_ = 0;
    float lastRunnerX_ = 0;
    int stillFrames_ = 0;
    int framesSinceDrag_ = 0;
    int settleFrames_ = 4;
    float needLeft_ = 0;
    float needRight_ = 0;
};

}  // namespace sim
}  // namespace longbar
