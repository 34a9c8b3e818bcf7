#pragma once
// The part of the physics world that turns Bullet's contacts into events:
// after each step the collider pairs touching now are diffed against the last
// step's, and Enter / Stay / Exit go to both objects' components (and to the
// body's object for a child collider), in a fixed order: by the lower
// collider's instance id, then the other's.
//
// A collider that leaves the world sends the Exits of its pairs at once;
// during a dispatch they are sent at its end, and events still pending about
// that collider are dropped.

#include <cstdint>
#include <vector>

#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace eng {

class Collider;
class Rigidbody;

class ContactTracker {
  public:
    explicit ContactTracker(btCollisionDispatcher& dispatcher);

    // After a Bullet step: collect, diff and deliver.
    void Update();
    // The collider left the world.
    void ExitPairsOf(const Collider& collider);
    // The body left the world: events still to come no longer name it, as it
    // may be freed before they go.
    void ForgetBody(const Rigidbody& body);

  private:
    enum class EventKind : uint8_t { Enter, Stay, Exit };

    // A touching pair, `a` the collider with the lower instance id.
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        uint64_t keyA = 0;
        uint64_t keyB = 0;
        Rigidbody* ownerA = nullptr;  // the bodies at collection time
        Rigidbody* ownerB = nullptr;
        bool trigger = false;
        uint32_t firstPoint = 0;  // in points_, normals pointing toward `a`
        uint32_t pointCount = 0;
    };
    struct Event {
        Pair pair;
        EventKind kind = EventKind::Enter;
        bool dead = false;
    };
    struct RawPoint {
        uint64_t keyA, keyB;
        uint32_t seq;
        Collider* a;
        Collider* b;
        Rigidbody* ownerA;
        Rigidbody* ownerB;
        bool trigger;
        ContactPoint point;  // normal toward `a`
    };

    void CollectPairs();
    void DiffPairs();
    void Dispatch();
    void Deliver(const Event& e);
    void DeliverSide(const Pair& p, EventKind kind, bool sideA);

    btCollisionDispatcher& dispatcher_;
    std::vector<RawPoint> raw_;
    std::vector<ContactPoint> points_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Event> events_;
    Collision collision_;  // reused for every delivery
    bool dispatching_ = false;
    size_t cursor_ = 0;
};

}  // namespace eng
