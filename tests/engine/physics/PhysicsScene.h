/*
 * Builds physics scenes in a few calls and turns their callbacks into data a test can compare. A
 * test places objects through PhysicsScene, adds a ContactProbe to those it watches, and calls
 * Steps; the callbacks delivered during those frames fill the probe's lists, which the test reads
 * afterwards.
 */
#pragma once
// A small headless scene for physics tests: an engine, its physics world,
// helpers to place colliders, and a behaviour that records contact events.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestEngine.h"

namespace eng::test {

// Records "<Event> <other object's name>" per callback and the contacts of
// the last collision callback.
class ContactProbe : public Behaviour {
    LB_COMPONENT(ContactProbe)
  public:
    std::vector<std::string> events;
    // Replaced by each collision callback, so with several partners it holds just the last one's
    // contacts, and an Exit without contacts leaves it empty.
    std::vector<ContactPoint> lastContacts;
    // Nothing here empties it; a test clears it before the steps it wants to count.
    std::vector<ContactPoint> stepContacts;  // every contacts[0] seen since cleared

    void OnCollisionEnter(const Collision& c) override { Record("Enter", c); }
    void OnCollisionStay(const Collision& c) override { Record("Stay", c); }
    void OnCollisionExit(const Collision& c) override { Record("Exit", c); }
    void OnTriggerEnter(Collider& o) override {
        events.push_back("TriggerEnter " + o.gameObject().name);
    }
    void OnTriggerStay(Collider& o) override {
        events.push_back("TriggerStay " + o.gameObject().name);
    }
    void OnTriggerExit(Collider& o) override {
        events.push_back("TriggerExit " + o.gameObject().name);
    }

    // Matches whole strings, so "Enter Floor" does not count "TriggerEnter Floor".
    size_t Count(const std::string& e) const {
        size_t n = 0;
        for (const auto& s : events) n += s == e;
        return n;
    }

  private:
    void Record(const char* what, const Collision& c) {
        events.push_back(std::string(what) + " " + c.gameObject->name);
        lastContacts = c.contacts;
        // One point per callback, however many the contact has, so the size counts touching
        // partners per step rather than points.
        if (!c.contacts.empty()) stepContacts.push_back(c.contacts[0]);
    }
};

struct PhysicsScene {
    // Declared before the world, which is built on it and so must be destroyed first.
    Engine engine{QuietConfig(1)};
    PhysicsWorld world;

    explicit PhysicsScene(const PhysicsSettings& settings = PhysicsSettings())
        : world(engine, settings) {}

    GameObject* Object(const std::string& name, const Vec3& position, Transform* parent = nullptr) {
        GameObject* o = engine.CreateGameObject(name, parent);
        // Sets the world position after parenting, so positions given for children are not
        // relative to the parent.
        o->transform().SetPosition(position);
        return o;
    }
    GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size,
                    Transform* parent = nullptr) {
        GameObject* o = Object(name, position, parent);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A capsule lying along `axis` with the given full length.
    GameObject* Capsule(const std::string& name, const Vec3& position, int axis, float length,
                        float radius, Transform* parent = nullptr) {
        GameObject* o = Object(name, position, parent);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetDirection(axis);
        c->SetHeight(length);
        c->SetRadius(radius);
        return o;
    }
    void Steps(int n) {
        // Each frame lasts 0.02 s, so 50 steps make one simulated second.
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
};

}  // namespace eng::test
