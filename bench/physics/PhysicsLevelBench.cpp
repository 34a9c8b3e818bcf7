// A level-sized physics scene: 300 static boxes, one compound body (a runner
// holding a bar) resting on two rails, 20 loose bodies resting on the ground.
// Prints Bullet's own step time, the engine's time around it (sync, contact
// diffing, dispatch) as the ratio engine / Bullet, and heap allocations per
// step in steady state, counted by replacing the global operator new here and
// Bullet's allocator hooks.

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

std::atomic<long> gNews{0};
std::atomic<long> gBulletAllocs{0};

void* BulletAlloc(size_t size) {
    ++gBulletAllocs;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

// Gathers rail contacts the way the runner does: appends the first point of
// each collision to a per-step list.
class RailListener : public eng::Behaviour {
    LB_COMPONENT(RailListener)
  public:
    std::vector<eng::ContactPoint> contacts;
    int calls = 0;
    RailListener() { contacts.reserve(16); }
    void FixedUpdate() override { contacts.clear(); }
    void OnCollisionStay(const eng::Collision& c) override {
        ++calls;
        if (!c.contacts.empty()) contacts.push_back(c.contacts[0]);
    }
};

}  // namespace

void* operator new(size_t size) {
    ++gNews;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

int main() {
    using namespace eng;
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    Engine engine(EngineConfig{.seed = 1, .logToStderr = false});
    PhysicsWorld world(engine, PhysicsSettings());

    // The course: a ground strip and scattered blocks, 300 static boxes.
    for (int i = 0; i < 300; ++i) {
        GameObject* o = engine.CreateGameObject("Block" + std::to_string(i));
        const float z = static_cast<float>(i) * 2.0f;
        o->transform().SetPosition({static_cast<float>(i % 7) * 3.0f - 9.0f, -0.5f, z});
        o->AddComponent<BoxCollider>()->SetSize({2.5f, 1, 1.8f});
    }
    GameObject* ground = engine.CreateGameObject("Ground");
    ground->transform().SetPosition({40, -0.5f, 10});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    for (const float x : {-1.5f, 1.5f}) {
        GameObject* rail = engine.CreateGameObject(x < 0 ? "RailL" : "RailR");
        rail->transform().SetPosition({x, 3, 20});
        rail->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 30});
    }
    GameObject* runner = engine.CreateGameObject("Runner");
    runner->transform().SetPosition({0, 3.3f, 20});
    runner->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* listener = runner->AddComponent<RailListener>();
    GameObject* body = engine.CreateGameObject("Body", &runner->transform());
    body->transform().SetLocalPosition({0, -0.8f, 0});
    body->AddComponent<CapsuleCollider>()->SetHeight(1.2f);
    GameObject* stick = engine.CreateGameObject("Stick", &runner->transform());
    auto* bar = stick->AddComponent<CapsuleCollider>();
    bar->SetDirection(0);
    bar->SetHeight(4);
    bar->SetRadius(0.1f);
    for (int i = 0; i < 20; ++i) {
        GameObject* o = engine.CreateGameObject("Loose" + std::to_string(i));
        o->transform().SetPosition(
            {30.0f + static_cast<float>(i % 5) * 2, 0.5f + 0.0f, static_cast<float>(i / 5) * 2});
        o->AddComponent<Rigidbody>();
        if (i % 2) {
            o->AddComponent<BoxCollider>();
        } else {
            o->AddComponent<SphereCollider>();
        }
    }

    // Settle, then measure in steady state; the bar is rescaled every frame as
    // the game does with the stick.
    for (int i = 0; i < 200; ++i) engine.Frame(0.02);
    world.SetProfiling(true);
    const long news0 = gNews.load(), bullet0 = gBulletAllocs.load();
    const int kSteps = 3000;
    for (int i = 0; i < kSteps; ++i) {
        stick->transform().SetLocalScale({1.0f + 0.001f * static_cast<float>(i % 10), 1, 1});
        engine.Frame(0.02);
    }
    const long news = gNews.load() - news0, bulletAllocs = gBulletAllocs.load() - bullet0;
    const PhysicsWorld::StepStats& st = world.Stats();
    const double bulletUs = st.bulletSeconds / static_cast<double>(st.steps) * 1e6;
    const double engineUs =
        (st.totalSeconds - st.bulletSeconds) / static_cast<double>(st.steps) * 1e6;
    std::printf("steps                      %llu\n", static_cast<unsigned long long>(st.steps));
    std::printf("colliders / bodies         %zu / %zu\n", world.ColliderCount(), world.BodyCount());
    std::printf("rail contacts per step     %zu (stay calls %d)\n", listener->contacts.size(),
                listener->calls / kSteps);
    std::printf("bullet step                %.2f us\n", bulletUs);
    std::printf("engine around it           %.2f us\n", engineUs);
    std::printf("ratio engine / bullet      %.3f (goal <= 0.25)\n", engineUs / bulletUs);
    std::printf("operator new per frame     %.3f (goal 0)\n", static_cast<double>(news) / kSteps);
    std::printf("bullet allocs per step     %.3f\n", static_cast<double>(bulletAllocs) / kSteps);
    return 0;
}
