// The cost of the engine's own frame: 1,000 behaviours that update and 1,000
// routines that wait for the end of every frame. Prints the heap allocations
// per frame in steady state (goal: 0) and the cost per behaviour per frame.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace {
size_t gAllocations = 0;
}

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class Spinner : public eng::Behaviour {
    LB_COMPONENT(Spinner)
  public:
    float angle = 0;
    void Update() override { angle += 90.0f * eng::Time::DeltaTime(); }
    eng::Routine EveryEndOfFrame() {
        for (;;) {
            co_await eng::WaitForEndOfFrame{};
            angle *= 0.999f;
        }
    }
};

}  // namespace

int main() {
    eng::EngineConfig config;
    config.logToStderr = false;
    eng::Engine engine(config);
    constexpr int kBehaviours = 1000;
    for (int i = 0; i < kBehaviours; ++i) {
        eng::GameObject* o = engine.CreateGameObject("Spinner");
        auto* s = o->AddComponent<Spinner>();
        s->StartCoroutine(s->EveryEndOfFrame());
    }
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 120; ++i) engine.Frame(dt);  // warm up: starts, queue capacity

    constexpr int kFrames = 2000;
    const size_t before = gAllocations;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Frame(dt);
    const auto t1 = std::chrono::steady_clock::now();
    const size_t allocations = gAllocations - before;

    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    std::printf("core frame: %d behaviours updating, %d routines at end of frame\n", kBehaviours,
                kBehaviours);
    std::printf("heap allocations per frame (steady state): %.3f\n",
                static_cast<double>(allocations) / kFrames);
    std::printf("cost per behaviour per frame (update + routine resume): %.1f ns\n",
                ns / kFrames / kBehaviours);
    std::printf("frame time: %.1f us\n", ns / kFrames / 1000.0);
    return allocations == 0 ? 0 : 1;
}
