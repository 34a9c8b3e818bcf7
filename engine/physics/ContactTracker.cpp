/*
 * Turns Bullet's contact manifolds into Enter, Stay and Exit callbacks. An update gathers the
 * touching points into pairs sorted by collider ids, compares them with the pairs of the update
 * before, and delivers the differences to both sides. Between updates previous_ keeps the pairs
 * last seen; ending a leaving collider's contacts and dropping a leaving body's pointers both work
 * on that list and on the pending events. A callback may change the events while they are
 * delivered, so delivery goes by index and on copies.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Contact points closer than this count as touching, like the contact offset
// of the common engines; Bullet keeps points a little beyond contact too.
// A point counts when its sides are that close at the start of the step or
// at its end: a body moved along a downhill surface by code starts every step
// a little above it and ends it resting there.
constexpr float kContactOffset = 0.01f;

// How far apart a point's two sides are with the bodies where the step left
// them; Bullet measured it before the step moved them.
float SeparationAfterStep(const btPersistentManifold& manifold, const btManifoldPoint& pt) {
    // The local points are carried along by the current transforms. Measured along the normal from
    // body1 to body0, the gap is positive when the sides are apart and negative when they overlap.
    const btVector3 a = manifold.getBody0()->getWorldTransform() * pt.m_localPointA;
    const btVector3 b = manifold.getBody1()->getWorldTransform() * pt.m_localPointB;
    return (a - b).dot(pt.m_normalWorldOnB);
}

bool InvolvesCollider(const Collider* a, const Collider* b, const Collider* c) {
    return a == c || b == c;
}

// Asked right before the call, so a component that an earlier callback disabled or whose object it
// destroyed is skipped.
bool Receives(const Component& c) {
    return c.Awoken() && c.IsActiveAndEnabled() && !c.gameObject().IsDestroyed();
}

}  // namespace

ContactTracker::ContactTracker(btCollisionDispatcher& dispatcher) : dispatcher_(dispatcher) {
    // Clearing these lists keeps their capacity, so a step allocates only when it outgrows what
    // was reserved or reached before.
    raw_.reserve(256);
    points_.reserve(256);
    current_.reserve(64);
    previous_.reserve(64);
    events_.reserve(128);
    collision_.contacts.reserve(16);
}

void ContactTracker::Update() {
    CollectPairs();
    DiffPairs();
    Dispatch();
}

void ContactTracker::CollectPairs() {
    raw_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    // std::sort is not stable; the running number keeps one pair's points in the order Bullet
    // listed them.
    uint32_t seq = 0;
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const FilterRecord* p0 = RecordOf(manifold->getBody0());
        const FilterRecord* p1 = RecordOf(manifold->getBody1());
        // Also turns away null records, which the reads of the trigger flags and bodies below rely
        // on.
        if (!RecordsMeet(p0, p1)) continue;
        const bool trigger = p0->trigger || p1->trigger;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            // Dropped only when both distances are too large: 0.02 before the step and 0.005 after
            // it is kept, 0.02 at both ends is not.
            if (pt.getDistance() > kContactOffset &&
                SeparationAfterStep(*manifold, pt) > kContactOffset)
                continue;
            Collider* a = ColliderOf(p0, pt.m_index0);
            Collider* b = ColliderOf(p1, pt.m_index1);
            if (!a || !b || a == b) continue;
            Rigidbody* ownerA = p0->body;
            Rigidbody* ownerB = p1->body;
            // Bullet's normal points from body1 toward body0.
            Vec3 normal = FromBt(pt.m_normalWorldOnB);
            // The lower id becomes side a, so a pair has the same key whichever way round Bullet
            // reports it: 9 and 4 are stored as 4 and 9. The bodies swap along, and the flipped
            // normal still points from b toward a.
            if (a->InstanceId() > b->InstanceId()) {
                std::swap(a, b);
                std::swap(ownerA, ownerB);
                normal = -normal;
            }
            RawPoint& r = raw_.emplace_back();
            r.keyA = a->InstanceId();
            r.keyB = b->InstanceId();
            r.seq = seq++;
            r.a = a;
            r.b = b;
            r.ownerA = ownerA;
            r.ownerB = ownerB;
            r.trigger = trigger;
            const Vec3 onA = FromBt(pt.getPositionWorldOnA());
            const Vec3 onB = FromBt(pt.getPositionWorldOnB());
            r.point.point = (onA + onB) * 0.5f;
            r.point.normal = SnapToAxis(glm::normalize(normal));
            // This is the distance from before the step, so it can exceed the contact offset for a
            // point let in by its distance after the step.
            r.point.separation = pt.getDistance();
        }
    }
    std::sort(raw_.begin(), raw_.end(), [](const RawPoint& x, const RawPoint& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.seq < y.seq;
    });
    current_.clear();
    points_.clear();
    for (size_t i = 0; i < raw_.size();) {
        const RawPoint& first = raw_[i];
        Pair& p = current_.emplace_back();
        p.a = first.a;
        p.b = first.b;
        p.ownerA = first.ownerA;
        p.ownerB = first.ownerB;
        p.keyA = first.keyA;
        p.keyB = first.keyB;
        p.trigger = first.trigger;
        p.firstPoint = static_cast<uint32_t>(points_.size());
        // Sorting put equal keys side by side, so one run is one pair even if several manifolds
        // fed it. Keys 1-2, 1-2, 1-5 give two pairs, with two points and one; a trigger pair
        // stores none.
        for (; i < raw_.size() && raw_[i].keyA == p.keyA && raw_[i].keyB == p.keyB; ++i) {
            if (!p.trigger) points_.push_back(raw_[i].point);
        }
        p.pointCount = static_cast<uint32_t>(points_.size()) - p.firstPoint;
    }
}

// Walks two lists sorted by the same key. Previous 1-2, 1-5 against current 1-5, 3-4 gives Exit
// for 1-2, Stay for 1-5 and Enter for 3-4. The trigger flag is part of the key, so a pair that
// changes between trigger and collision gets an Exit and an Enter instead of a Stay.
void ContactTracker::DiffPairs() {
    events_.clear();
    auto less = [](const Pair& x, const Pair& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.trigger < y.trigger;
    };
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && less(previous_[i], current_[j]))) {
            Event& e = events_.emplace_back();
            e.pair = previous_[i++];
            // The old pair's point range refers to points_ as it was before this update refilled
            // it, so it must not be read.
            e.pair.pointCount = 0;
            e.kind = EventKind::Exit;
        } else if (i == previous_.size() || less(current_[j], previous_[i])) {
            events_.push_back({current_[j++], EventKind::Enter, false});
        } else {
            events_.push_back({current_[j++], EventKind::Stay, false});
            ++i;
        }
    }
    // Done before delivery, so that a callback that removes a collider edits the pairs the next
    // update will compare with.
    std::swap(previous_, current_);
}

// ---- delivery -------------------------------------------------------------------

void ContactTracker::Dispatch() {
    dispatching_ = true;
    // By index: a callback may append Exits for a collider it disables.
    for (cursor_ = 0; cursor_ < events_.size(); ++cursor_) {
        // A copy, because an Exit appended by a callback can reallocate events_ under a reference.
        const Event e = events_[cursor_];
        if (!e.dead) Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

void ContactTracker::ExitPairsOf(const Collider& c) {
    if (dispatching_) {
        // The event now being delivered counts as seen. With cursor_ at 2 of 5 events, the first
        // three get an Exit appended and the last two are changed in place.
        const size_t delivered = std::min(cursor_ + 1, events_.size());
        for (size_t i = 0; i < events_.size(); ++i) {
            Event& e = events_[i];
            if (e.dead || e.kind == EventKind::Exit || !InvolvesCollider(e.pair.a, e.pair.b, &c))
                continue;
            if (i >= delivered) {
                // Not seen yet: an Enter never happened, a Stay becomes the Exit.
                if (e.kind == EventKind::Enter) {
                    e.dead = true;
                } else {
                    e.kind = EventKind::Exit;
                    e.pair.pointCount = 0;
                }
            } else {
                Event exit = e;
                // Marking the old event dead keeps a second call from appending another Exit for
                // it. The mark is set before push_back, which may invalidate e.
                e.dead = true;
                exit.kind = EventKind::Exit;
                exit.pair.pointCount = 0;
                exit.dead = false;
                events_.push_back(exit);
            }
        }
    } else {
        // Outside delivery there is no pending list to amend, so the Exits are built from the
        // remembered pairs and sent before this returns.
        events_.clear();
        for (const Pair& p : previous_) {
            if (!InvolvesCollider(p.a, p.b, &c)) continue;
            Event& e = events_.emplace_back();
            e.pair = p;
            e.pair.pointCount = 0;
            e.kind = EventKind::Exit;
        }
    }
    // Without this the next update would find the pairs gone and send a second Exit. It precedes
    // Dispatch because callbacks there can come back into this method.
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&c](const Pair& p) { return InvolvesCollider(p.a, p.b, &c); }),
                    previous_.end());
    if (!dispatching_ && !events_.empty()) Dispatch();
}

// The pairs themselves stay, as the contact belongs to the colliders; later events for them report
// a null body and count its velocity as zero.
void ContactTracker::ForgetBody(const Rigidbody& b) {
    for (Pair& p : previous_) {
        if (p.ownerA == &b) p.ownerA = nullptr;
        if (p.ownerB == &b) p.ownerB = nullptr;
    }
    for (Event& e : events_) {
        if (e.pair.ownerA == &b) e.pair.ownerA = nullptr;
        if (e.pair.ownerB == &b) e.pair.ownerB = nullptr;
    }
}

void ContactTracker::Deliver(const Event& e) {
    DeliverSide(e.pair, e.kind, true);
    DeliverSide(e.pair, e.kind, false);
}

void ContactTracker::DeliverSide(const Pair& p, EventKind kind, bool sideA) {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Rigidbody* selfBody = sideA ? p.ownerA : p.ownerB;
    Rigidbody* otherBody = sideA ? p.ownerB : p.ownerA;
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    // A collider on a child object reports to its body's object as well; the comparison avoids
    // calling the same object twice.
    if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();

    if (!p.trigger) {
        collision_.gameObject = &other->gameObject();
        collision_.collider = other;
        collision_.rigidbody = otherBody;
        const Vec3 vSelf = selfBody ? selfBody->Velocity() : kVec3Zero;
        const Vec3 vOther = otherBody ? otherBody->Velocity() : kVec3Zero;
        // Seen from the receiver: moving at 2 along X into a static collider gives -2 along X.
        collision_.relativeVelocity = vOther - vSelf;
        collision_.contacts.clear();
        // Stored normals point from b toward a, which already suits side a; side b needs them
        // reversed. The points are copied, so the stored ones stay unflipped for the other side.
        const float sign = sideA ? 1.0f : -1.0f;
        for (uint32_t i = 0; i < p.pointCount; ++i) {
            ContactPoint cp = points_[p.firstPoint + i];
            cp.normal *= sign;
            cp.thisCollider = self;
            cp.otherCollider = other;
            collision_.contacts.push_back(cp);
        }
    }
    for (GameObject* o : receivers) {
        if (!o || o->IsDestroyed()) continue;
        const auto& components = o->Components();
        // Indexing with a fresh size check keeps the loop valid if a callback adds a component and
        // the list reallocates.
        for (size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (!Receives(c)) continue;
            if (p.trigger) {
                switch (kind) {
                    case EventKind::Enter:
                        c.OnTriggerEnter(*other);
                        break;
                    case EventKind::Stay:
                        c.OnTriggerStay(*other);
                        break;
                    case EventKind::Exit:
                        c.OnTriggerExit(*other);
                        break;
                }
            } else {
                switch (kind) {
                    case EventKind::Enter:
                        c.OnCollisionEnter(collision_);
                        break;
                    case EventKind::Stay:
                        c.OnCollisionStay(collision_);
                        break;
                    case EventKind::Exit:
                        c.OnCollisionExit(collision_);
                        break;
                }
            }
        }
    }
}

}  // namespace eng
