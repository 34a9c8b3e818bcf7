#pragma once
// The engine: owns every object, the clock, the scheduler, the random stream
// and the trace, and runs the frame.
//
// Frame(dt):
//   deltaTime = min(dt, maximumDeltaTime)
//   Start for components that have not started (so a first FixedUpdate sees it)
//   while the fixed-step accumulator holds a step (0.02 s):
//       FixedUpdate on every active, enabled component
//       routines waiting for the next physics step resume
//       systems' physics step (push transforms, step, pull bodies, contacts)
//   systems' input sampling
//   Start for components that have not started; then Update
//   due calls by name, then routines waiting for seconds or the next frame
//   LateUpdate
//   systems' animation (motion only the eye sees, once the camera is placed)
//   systems' rendering
//   routines waiting for the end of the frame resume
//   deferred destroys; a requested scene load happens here; its callbacks
//
// One Engine is current at a time: the static calls the game makes (Time,
// Random, Log, Prefs, Physics, Input, SceneManager) mean that engine. This is
// the only process-wide pointer; everything a module keeps per engine is an
// extension of it (Ext<T>). Tests make a fresh engine per case.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace eng {

class Trace;

// The base of per-engine module state (see Engine::Ext).
class Extension {
  public:
    virtual ~Extension() = default;
};

namespace detail {
// One address per extension type, the key it is found by.
template <class T>
inline constexpr char kExtensionKey = 0;
}  // namespace detail

// A part of the engine that takes its turn in the frame (physics, input,
// rendering, audio). Systems run in the order they were added.
class System {
  public:
    virtual ~System() = default;
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void SampleInput() {}
    // After LateUpdate, before Render: motion that nothing in the game reads
    // (a spinning blade, a bobbing pickup), worked out once the frame has put
    // the camera where it will draw from. Not while paused.
    virtual void Animate() {}
    virtual void Render() {}
    // Before the objects of a scene are destroyed by an unload.
    virtual void SceneUnloading(int /*scene*/) {}
};

struct EngineConfig {
    uint64_t seed = 0x4C6F6E67u;
    bool logToStderr = true;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    void Frame(double dt);

    // ---- objects -------------------------------------------------------------
    // A new, empty, active object in the active scene (or under `parent`).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // A detached object that is not live yet: the scene loader and Instantiate
    // build whole trees this way and then call MakeLive on the root.
    GameObject* CreateDetached(std::string name);
    // Awakes the tree (components in execution order, then creation order) and
    // puts its root into `scene` (-1: the active scene).
    void MakeLive(GameObject& root, int scene = -1);
    // The same for several roots at once (a whole scene file): their components
    // are awoken together, in execution order and then in the roots' order.
    void MakeLive(std::span<GameObject* const> roots, int scene = -1);
    // Marks a detached tree as a template: never awoken, never in a scene.
    void MarkTemplate(GameObject& root);
    // Frees a detached or template tree at once, without callbacks.
    void DiscardDetached(GameObject& root);

    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject& object);

    // An active object by path from a root of any loaded scene ("Canvas/Panel").
    GameObject* Find(std::string_view path) const;

    // ---- scenes ----------------------------------------------------------------
    struct SceneInfo {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        std::vector<GameObject*> roots;
    };
    int CreateScene(std::string name, int buildIndex);
    // Destroys the scene's objects at once (OnDisable, OnDestroy) and forgets it.
    void UnloadScene(int handle);
    // Every scene, the persistent one too: the orderly end of a run, while the
    // systems the objects talk to still exist.
    void UnloadAllScenes();
    int ActiveScene() const { return activeScene_; }
    void SetActiveScene(int handle) { activeScene_ = handle; }
    const SceneInfo* GetScene(int handle) const;
    // The scene that keeps the objects marked to survive loads.
    int PersistentScene() const { return persistentScene_; }
    // Runs once at the end of this frame, after deferred destroys; a later
    // request in the same frame replaces an earlier one. The scene manager
    // loads scenes through it.
    void RequestSceneChange(std::function<void()> change);
    bool SceneChangePending() const { return pendingSceneChange_ != nullptr; }

    // ---- application -----------------------------------------------------------
    void SetPaused(bool paused);  // OnApplicationPause to every live component
    bool Paused() const { return paused_; }
    void Quit();  // OnApplicationQuit, then QuitRequested()
    bool QuitRequested() const { return quitRequested_; }

    // ---- services --------------------------------------------------------------
    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }
    RandomStream& Rng() { return random_; }
    Scheduler& Tasks() { return scheduler_; }
    // Include engine/core/Trace.h to emit events.
    Trace& GetTrace() { return *trace_; }
    const EngineConfig& Config() const { return config_; }
    void AddSystem(System* system) { systems_.push_back(system); }
    void RemoveSystem(System* system);

    // Per-engine state of a module: the one place where anything that is not an
    // object's field lives (the physics world, the input state, the cameras,
    // the bound store, the pools...). Ext<T>() makes it on first use, from the
    // engine when T takes an Engine&, otherwise by default; FindExt<T>() only
    // looks. It is freed with the engine, after every object, so it may hold
    // references to templates. Two engines in one process share nothing.
    template <class T>
    T& Ext();
    template <class T>
    T* FindExt() const;

    size_t ObjectCount() const { return objects_.size(); }
    // Rises whenever the scene trees change shape: an object goes live or is
    // freed, is (de)activated, re-parented or moved among its siblings, moves
    // to the persistent scene, changes layer, or gains or loses a component.
    // While it stands still, a walk of the trees meets the same objects in the
    // same order with the same components, so a reader may keep what it found.
    uint64_t TreeStamp() const { return treeStamp_; }
    size_t LiveComponentCount() const { return live_.size() + pendingLive_.size(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void ComponentAttached(Component& component);
    void SetActiveInHierarchy(GameObject& root, bool active);
    void ComponentEnabledChanged(Component& component);
    void AwakeComponent(Component& component);
    void DisableComponent(Component& component);
    void MergePendingLive();
    void RunPass(Component::Want want, void (Component::*hook)());
    void RunStarts();
    void FixedStep();
    void DestroyTrees(std::vector<GameObject*>& roots);
    void EndComponent(Component& component);
    // The component as a Behaviour, or null: by its dynamic type, worked out
    // with dynamic_cast once per type and then read from a small table, since
    // teardown asks this of every component it ends.
    Behaviour* AsBehaviour(Component& component);
    void SweepDeadComponents();
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void RunDeferredDestroys();
    void FreeObject(GameObject& object);
    void SetSceneRecursive(GameObject& object, int scene);
    void RootChanged(GameObject& object, bool wasRoot, int oldScene);
    SceneInfo* SceneByHandle(int handle);
    std::vector<GameObject*>& Scratch();
    void ReleaseScratch();
    template <class F>
    void ForLive(F&& f);
    template <class... Args>
    void EachSystem(void (System::*hook)(Args...), Args... args);

    EngineConfig config_;
    TimeState time_;
    RandomStream random_;
    std::unique_ptr<Trace> trace_;
    Scheduler scheduler_;
    std::vector<System*> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;  // awoken, sorted by (order, creation)
    // The awoken components that take FixedUpdate, Update, LateUpdate, in
    // the same order.
    std::array<std::vector<Component*>, 3> passes_;
    std::vector<Component*> pendingLive_;  // awoken during a pass
    std::vector<Component*> pendingStart_;
    // Set whenever a waiting component may have become ready to start.
    bool startsDue_ = false;
    std::vector<Component*> startScratch_;
    std::vector<Component*> awakeScratch_;
    std::vector<Component*> mergeScratch_;
    std::deque<std::vector<GameObject*>> scratch_;  // deque: outer levels stay valid
    // AsBehaviour's table: a slot per hash of the type, overwritten on a clash.
    std::array<std::pair<const std::type_info*, bool>, 64> behaviourKinds_{};
    size_t scratchDepth_ = 0;

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys_;

    std::vector<SceneInfo> scenes_;
    int nextSceneHandle_ = 1;
    int activeScene_ = 0;
    int persistentScene_ = 0;
    std::function<void()> pendingSceneChange_;

    double fixedAccumulator_ = 0;
    uint64_t nextCreationSeq_ = 0;
    uint64_t treeStamp_ = 0;
    uint64_t transformStamp_ = 0;  // the last stamp a Transform was given
    bool paused_ = false;
    bool inPass_ = false;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
    Extension* FindExtension(const void* key) const;
    Extension& AddExtension(const void* key, std::unique_ptr<Extension> extension);

    std::vector<std::pair<const void*, std::unique_ptr<Extension>>> extensions_;
};

template <class T>
T& Engine::Ext() {
    static_assert(std::is_base_of_v<Extension, T>, "engine state derives from eng::Extension");
    if (Extension* found = FindExtension(&detail::kExtensionKey<T>)) return static_cast<T&>(*found);
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) {
        made = std::make_unique<T>(*this);
    } else {
        made = std::make_unique<T>();
    }
    return static_cast<T&>(AddExtension(&detail::kExtensionKey<T>, std::move(made)));
}

template <class T>
T* Engine::FindExt() const {
    return static_cast<T*>(FindExtension(&detail::kExtensionKey<T>));
}

}  // namespace eng
