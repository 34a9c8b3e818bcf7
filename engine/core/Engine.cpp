#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {
Engine* gCurrent = nullptr;

// Whether a component takes its turn in a per-frame or per-step pass.
inline bool TakesTurn(const Component* c, uint8_t want) {
    return (c->Wants() & want) && c->Started() && c->Enabled() &&
           c->gameObject().ActiveInHierarchy() && !c->gameObject().IsDestroyed();
}

bool ByOrder(const Component* a, const Component* b) {
    if (a->Order() != b->Order()) return a->Order() < b->Order();
    return a->CreationSeq() < b->CreationSeq();
}
}  // namespace

namespace {
// Grows in steps, so that many small trees made live one after another
// (copies from a template) do not each move the list.
void Reserve(std::vector<Component*>& list, size_t size) {
    if (list.capacity() < size) list.reserve(std::max(size, list.capacity() * 2));
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      trace_(std::make_unique<Trace>(time_)),
      scheduler_(&time_.time) {
    previous_ = gCurrent;
    gCurrent = this;
    persistentScene_ = CreateScene("KeepAcrossLoads", -1);
    activeScene_ = CreateScene("Untitled", -1);
    live_.reserve(256);
    for (auto& pass : passes_) pass.reserve(64);
    pendingLive_.reserve(64);
    pendingStart_.reserve(64);
    // Activations nest (an OnEnable that activates another object); the
    // first few levels are made now rather than mid-run.
    for (int depth = 0; depth < 4; ++depth) scratch_.emplace_back().reserve(64);
}

Engine::~Engine() {
    // Every scene goes as an unload does, so OnDisable and OnDestroy run.
    UnloadAllScenes();
    objects_.clear();  // templates and detached trees: no callbacks
    gCurrent = previous_;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

Extension* Engine::FindExtension(const void* key) const {
    for (const auto& [k, extension] : extensions_) {
        if (k == key) return extension.get();
    }
    return nullptr;
}

Extension& Engine::AddExtension(const void* key, std::unique_ptr<Extension> extension) {
    extensions_.emplace_back(key, std::move(extension));
    return *extensions_.back().second;
}

// By index: a system may be made during another's turn (an extension made
// on first use, from a contact callback), which appends to the list.
template <class... Args>
void Engine::EachSystem(void (System::*hook)(Args...), Args... args) {
    for (size_t i = 0; i < systems_.size(); ++i) (systems_[i]->*hook)(args...);
}

void Engine::RemoveSystem(System* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- objects -----------------------------------------------------------------

GameObject* Engine::CreateDetached(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), false));
    object->transform_->creationSeq_ = nextCreationSeq_++;
    object->transform_->wants_ = object->transform_->Passes();
    object->scene_ = -1;
    object->slot_ = objects_.size();
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject* object = CreateDetached(std::move(name));
    if (parent) object->transform().SetParent(parent, false);
    MakeLive(*object, parent ? parent->gameObject().scene_ : activeScene_);
    return object;
}

void Engine::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform_->Children()) CollectSubtree(child->gameObject(), out);
}

std::vector<GameObject*>& Engine::Scratch() {
    if (scratchDepth_ == scratch_.size()) scratch_.emplace_back();
    std::vector<GameObject*>& v = scratch_[scratchDepth_++];
    v.clear();
    return v;
}

void Engine::ReleaseScratch() {
    --scratchDepth_;
}

void Engine::MarkTemplate(GameObject& root) {
    std::vector<GameObject*>& tree = Scratch();
    CollectSubtree(root, tree);
    for (GameObject* o : tree) {
        o->template_ = true;
        o->live_ = false;
        o->scene_ = -1;
    }
    ReleaseScratch();
}

void Engine::DiscardDetached(GameObject& root) {
    assert(!root.live_);
    if (Transform* parent = root.transform_->Parent()) {
        parent->RemoveChild(root.transform_);
        ++treeStamp_;  // a live parent's children changed
    }
    root.transform_->parent_ = nullptr;
    root.transform_->Touch();  // its placement is no longer what was worked out
    FreeObject(root);
}

void Engine::MakeLive(GameObject& root, int scene) {
    GameObject* roots[] = {&root};
    MakeLive(std::span<GameObject* const>(roots), scene);
}

void Engine::MakeLive(std::span<GameObject* const> roots, int scene) {
    startsDue_ = true;
    ++treeStamp_;
    const int requested = scene < 0 ? activeScene_ : scene;
    std::vector<GameObject*>& tree = Scratch();
    for (GameObject* root : roots) {
        int target = requested;
        if (Transform* parent = root->transform_->Parent()) target = parent->gameObject().scene_;
        const size_t begin = tree.size();
        CollectSubtree(*root, tree);
        for (size_t i = begin; i < tree.size(); ++i) {
            GameObject* o = tree[i];
            o->live_ = true;
            o->template_ = false;
            o->scene_ = target;
            const Transform* parent = o->transform_->Parent();
            o->activeInHierarchy_ =
                o->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        }
        if (!root->transform_->Parent()) {
            if (SceneInfo* info = SceneByHandle(target)) info->roots.push_back(root);
        }
    }
    // Room, made now, for every component of the tree to wake and take its
    // passes, now or at a later first activation (a panel, a pooled copy):
    // those come mid-run, where nothing should allocate. (Not the list of
    // starts being run: a Start may make objects live.)
    size_t components = 0;
    for (const GameObject* o : tree) components += o->components_.size();
    const size_t total = live_.size() + pendingLive_.size() + components;
    Reserve(pendingLive_, pendingLive_.size() + components);
    Reserve(pendingStart_, pendingStart_.size() + components);
    Reserve(live_, total);
    Reserve(mergeScratch_, total);
    for (auto& pass : passes_) Reserve(pass, total);
    // Awake in execution order across the whole tree, so that references
    // between its components are already set when any of them wakes.
    const size_t first = awakeScratch_.size();
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy_) continue;
        for (auto& c : o->components_) {
            if (!c->awoken_) {
                c->order_ = c->ExecutionOrder();
                awakeScratch_.push_back(c.get());
            }
        }
    }
    ReleaseScratch();
    std::stable_sort(awakeScratch_.begin() + static_cast<std::ptrdiff_t>(first),
                     awakeScratch_.end(),
                     [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    // Indices, not iterators: an Awake may make more objects live.
    for (size_t i = first; i < awakeScratch_.size(); ++i) {
        Component* c = awakeScratch_[i];
        if (!c->awoken_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) AwakeComponent(*c);
    }
    awakeScratch_.resize(first);
}

void Engine::AwakeComponent(Component& c) {
    c.awoken_ = true;
    c.order_ = c.ExecutionOrder();
    if (dynamic_cast<Transform*>(&c)) return;  // has no callbacks
    pendingLive_.push_back(&c);
    pendingStart_.push_back(&c);
    startsDue_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_ && c.gameObject_->activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void Engine::ComponentAttached(Component& c) {
    c.creationSeq_ = nextCreationSeq_++;
    c.wants_ = c.Passes();
    ++treeStamp_;
    GameObject& o = *c.gameObject_;
    if (o.live_ && o.activeInHierarchy_ && !o.destroyed_) AwakeComponent(c);
}

void Engine::DisableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
    startsDue_ = true;
    GameObject& o = *c.gameObject_;
    if (!o.live_ || !c.awoken_ || !o.activeInHierarchy_ || c.destroyed_) return;
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    } else if (!c.enabled_) {
        DisableComponent(c);
    }
}

void Engine::SetActiveInHierarchy(GameObject& root, bool active) {
    startsDue_ = true;
    ++treeStamp_;
    // Snapshot first: the callbacks may change the tree.
    std::vector<GameObject*>& tree = Scratch();
    CollectSubtree(root, tree);
    for (GameObject* o : tree) {
        const Transform* parent = o->transform_->Parent();
        o->activeInHierarchy_ =
            o->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    }
    for (size_t i = 0; i < tree.size(); ++i) {
        GameObject& o = *tree[i];
        if (!o.live_ || o.destroyed_) continue;
        if (active) {
            if (!o.activeInHierarchy_) continue;
            for (size_t k = 0; k < o.components_.size(); ++k) {
                Component& c = *o.components_[k];
                if (c.destroyed_ || !o.activeInHierarchy_) continue;
                if (!c.awoken_) {
                    AwakeComponent(c);
                } else if (c.enabled_ && !c.enabledCalled_) {
                    c.enabledCalled_ = true;
                    c.OnEnable();
                }
            }
        } else {
            if (o.activeInHierarchy_) continue;
            for (size_t k = 0; k < o.components_.size(); ++k) {
                Component& c = *o.components_[k];
                DisableComponent(c);
                if (Behaviour* b = AsBehaviour(c)) scheduler_.StopAll(*b);
            }
        }
    }
    ReleaseScratch();
}

void Engine::KeepAcrossLoads(GameObject& object) {
    GameObject& root = object.transform_->Root()->gameObject();
    if (root.scene_ == persistentScene_) return;
    ++treeStamp_;
    if (SceneInfo* old = SceneByHandle(root.scene_)) {
        old->roots.erase(std::remove(old->roots.begin(), old->roots.end(), &root),
                         old->roots.end());
    }
    SetSceneRecursive(root, persistentScene_);
    SceneByHandle(persistentScene_)->roots.push_back(&root);
}

void Engine::SetSceneRecursive(GameObject& object, int scene) {
    object.scene_ = scene;
    for (Transform* child : object.transform_->Children())
        SetSceneRecursive(child->gameObject(), scene);
}

void Engine::RootChanged(GameObject& object, bool wasRoot, int oldScene) {
    const bool isRoot = object.transform_->Parent() == nullptr;
    if (!object.live_ || wasRoot == isRoot) return;
    if (wasRoot) {
        if (SceneInfo* s = SceneByHandle(oldScene)) {
            s->roots.erase(std::remove(s->roots.begin(), s->roots.end(), &object), s->roots.end());
        }
    } else if (SceneInfo* s = SceneByHandle(object.scene_)) {
        s->roots.push_back(&object);
    }
}

GameObject* Engine::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const SceneInfo& s : scenes_) {
        for (GameObject* root : s.roots) {
            if (root->name != head || root->destroyed_) continue;
            GameObject* found = root;
            if (slash != std::string_view::npos) {
                Transform* t = root->transform_->Find(path.substr(slash + 1));
                found = t ? &t->gameObject() : nullptr;
            }
            if (found && found->activeInHierarchy_) return found;
        }
    }
    return nullptr;
}

// ---- destruction -------------------------------------------------------------

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (!object->live_) {
        DiscardDetached(*object);
        return;
    }
    pendingDestroys_.push_back({Ref<GameObject>(object), Ref<Component>(), time_.time + delay});
    if (delay <= 0) {
        std::vector<GameObject*>& tree = Scratch();
        CollectSubtree(*object, tree);
        for (GameObject* o : tree) o->destroyed_ = true;
        ReleaseScratch();
    }
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_ || dynamic_cast<Transform*>(component)) return;
    pendingDestroys_.push_back({Ref<GameObject>(), Ref<Component>(component), time_.time});
}

void Engine::DestroyTrees(std::vector<GameObject*>& roots) {
    ++treeStamp_;
    std::vector<GameObject*>& all = Scratch();
    for (GameObject* r : roots) CollectSubtree(*r, all);
    for (GameObject* o : all) o->destroyed_ = true;
    for (GameObject* o : all) {
        for (auto& c : o->components_) DisableComponent(*c);
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) EndComponent(*c);
    }
    for (GameObject* r : roots) {
        if (Transform* parent = r->transform_->Parent()) {
            parent->RemoveChild(r->transform_);
            r->transform_->parent_ = nullptr;
            r->transform_->Touch();
        } else if (SceneInfo* s = SceneByHandle(r->scene_)) {
            s->roots.erase(std::remove(s->roots.begin(), s->roots.end(), r), s->roots.end());
        }
    }
    ReleaseScratch();
    SweepDeadComponents();
    for (GameObject* r : roots) FreeObject(*r);
}

// OnDestroy once (only for what was awoken), then nothing more reaches it:
// marked dead first, so a Destroy from its own OnDestroy is a no-op.
void Engine::EndComponent(Component& c) {
    startsDue_ = true;
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
    }
    c.destroyed_ = true;
    if (Behaviour* b = AsBehaviour(c)) scheduler_.ForgetOwner(*b);
}

Behaviour* Engine::AsBehaviour(Component& c) {
    const std::type_info* type = &typeid(c);
    auto& [known, isBehaviour] =
        behaviourKinds_[(reinterpret_cast<uintptr_t>(type) >> 4) % behaviourKinds_.size()];
    if (known != type) {
        known = type;
        isBehaviour = dynamic_cast<Behaviour*>(&c) != nullptr;
    }
    return isBehaviour ? static_cast<Behaviour*>(&c) : nullptr;
}

// Drops the dead from the call lists before their memory goes.
void Engine::SweepDeadComponents() {
    auto dead = [](Component* c) { return c->destroyed_; };
    live_.erase(std::remove_if(live_.begin(), live_.end(), dead), live_.end());
    for (auto& pass : passes_)
        pass.erase(std::remove_if(pass.begin(), pass.end(), dead), pass.end());
    pendingLive_.erase(std::remove_if(pendingLive_.begin(), pendingLive_.end(), dead),
                       pendingLive_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                        pendingStart_.end());
}

void Engine::FreeObject(GameObject& object) {
    // Children first. Freeing a child leaves this list alone (only the
    // objects' own list is edited), so it is walked in place, by index all
    // the same.
    const std::vector<Transform*>& children = object.transform_->Children();
    for (size_t i = 0; i < children.size(); ++i) FreeObject(children[i]->gameObject());
    const size_t slot = object.slot_;
    assert(objects_[slot].get() == &object);
    if (slot + 1 != objects_.size()) {
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

void Engine::RunDeferredDestroys() {
    if (pendingDestroys_.empty()) return;
    // OnDestroy may destroy more; keep going until nothing due is left.
    for (int round = 0; round < 64; ++round) {
        std::vector<GameObject*> roots;
        std::vector<Component*> components;
        bool any = false;
        for (size_t i = 0; i < pendingDestroys_.size();) {
            PendingDestroy& p = pendingDestroys_[i];
            if (p.due > time_.time + 1e-6) {  // the same slack as calls by name
                ++i;
                continue;
            }
            if (GameObject* o = p.object.Get()) {
                if (std::find(roots.begin(), roots.end(), o) == roots.end()) roots.push_back(o);
            } else if (Component* c = p.component.Get()) {
                components.push_back(c);
            }
            pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            any = true;
        }
        if (!any) break;
        // A root whose ancestor is also listed goes with that ancestor.
        std::vector<GameObject*> top;
        for (GameObject* r : roots) {
            bool covered = false;
            for (const Transform* t = r->transform_->Parent(); t && !covered; t = t->Parent()) {
                covered = std::find(roots.begin(), roots.end(), &t->gameObject()) != roots.end();
            }
            if (!covered) top.push_back(r);
        }
        for (Component* c : components) {
            if (c->destroyed_ || c->gameObject_->destroyed_) continue;
            DisableComponent(*c);
            EndComponent(*c);
        }
        if (!components.empty()) {
            ++treeStamp_;
            SweepDeadComponents();
            for (Component* c : components) {
                if (c->gameObject_->destroyed_) continue;
                auto& list = c->gameObject_->components_;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [c](const auto& p) { return p.get() == c; }),
                           list.end());
            }
        }
        if (!top.empty()) DestroyTrees(top);
    }
}

// ---- scenes --------------------------------------------------------------------

int Engine::CreateScene(std::string name, int buildIndex) {
    SceneInfo info;
    info.handle = nextSceneHandle_++;
    info.name = std::move(name);
    info.buildIndex = buildIndex;
    scenes_.push_back(std::move(info));
    return scenes_.back().handle;
}

Engine::SceneInfo* Engine::SceneByHandle(int handle) {
    for (SceneInfo& s : scenes_) {
        if (s.handle == handle) return &s;
    }
    return nullptr;
}

const Engine::SceneInfo* Engine::GetScene(int handle) const {
    for (const SceneInfo& s : scenes_) {
        if (s.handle == handle) return &s;
    }
    return nullptr;
}

void Engine::UnloadScene(int handle) {
    assert(!inPass_ && "unload scenes through RequestSceneChange");
    EachSystem(&System::SceneUnloading, handle);
    // Objects waiting for a delayed destroy in this scene go now.
    SceneInfo* info = SceneByHandle(handle);
    if (!info) return;
    std::vector<GameObject*> roots = info->roots;
    if (!roots.empty()) DestroyTrees(roots);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const SceneInfo& s) { return s.handle == handle; }),
                  scenes_.end());
    if (activeScene_ == handle) activeScene_ = 0;
}

void Engine::UnloadAllScenes() {
    while (!scenes_.empty()) UnloadScene(scenes_.back().handle);
}

void Engine::RequestSceneChange(std::function<void()> change) {
    pendingSceneChange_ = std::move(change);
}

// ---- application ---------------------------------------------------------------

template <class F>
void Engine::ForLive(F&& f) {
    MergePendingLive();
    inPass_ = true;
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (!c->destroyed_ && c->gameObject_->activeInHierarchy_) f(*c);
    }
    inPass_ = false;
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    ForLive([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Quit() {
    if (quitRequested_) return;
    ForLive([](Component& c) { c.OnApplicationQuit(); });
    quitRequested_ = true;
}

// ---- the frame -------------------------------------------------------------------

namespace {
// Adds the picked ones and keeps the (order, creation) order. That pair is
// unique, so any sort gives the one order; only the few added are sorted,
// and a late-ordered one is merged in through `merged`, whose capacity is
// kept so that a steady frame allocates nothing.
template <class Pick>
void MergeSorted(std::vector<Component*>& list, const std::vector<Component*>& added, Pick pick,
                 std::vector<Component*>& merged) {
    const size_t before = list.size();
    for (Component* c : added) {
        if (pick(c)) list.push_back(c);
    }
    if (list.size() == before) return;
    const auto tail = list.begin() + static_cast<std::ptrdiff_t>(before);
    if (!std::is_sorted(tail, list.end(), ByOrder)) std::sort(tail, list.end(), ByOrder);
    if (before == 0 || !ByOrder(*tail, *(tail - 1))) return;
    merged.clear();
    merged.reserve(list.size());
    std::merge(list.begin(), tail, tail, list.end(), std::back_inserter(merged), ByOrder);
    list.swap(merged);
}
}  // namespace

void Engine::MergePendingLive() {
    if (pendingLive_.empty()) return;
    MergeSorted(
        live_, pendingLive_, [](Component*) { return true; }, mergeScratch_);
    // Each pass walks only the components whose type takes it, so the many
    // with no per-frame hook cost nothing per frame.
    for (size_t p = 0; p < passes_.size(); ++p) {
        const uint8_t want = static_cast<uint8_t>(1u << p);
        MergeSorted(
            passes_[p], pendingLive_, [want](Component* c) { return c->Wants() & want; },
            mergeScratch_);
    }
    pendingLive_.clear();
}

void Engine::RunPass(Component::Want want, void (Component::*hook)()) {
    std::vector<Component*>& list = passes_[want == Component::kWantsFixedUpdate ? 0
                                            : want == Component::kWantsUpdate    ? 1
                                                                                 : 2];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (TakesTurn(c, want)) (c->*hook)();
    }
}

void Engine::RunStarts() {
    // Nothing waiting can have become ready to start (or to leave the list)
    // unless something was woken, switched on or ended since the last pass;
    // pools keep many copies waiting switched off, and looking at each of
    // them twice a frame is most of this pass's cost.
    if (!startsDue_) return;
    startsDue_ = false;
    // Copies waiting switched off in a pool would otherwise be sorted and
    // queued again on every pass while nothing of them can start.
    const bool anyDue = std::any_of(pendingStart_.begin(), pendingStart_.end(), [](Component* c) {
        return c->destroyed_ || c->started_ || c->IsActiveAndEnabled();
    });
    if (!anyDue) return;
    startScratch_.swap(pendingStart_);
    // What is left waiting stays in order, so mostly only the newly woken
    // are out of it.
    if (!std::is_sorted(startScratch_.begin(), startScratch_.end(), ByOrder)) {
        std::sort(startScratch_.begin(), startScratch_.end(), ByOrder);
    }
    for (Component* c : startScratch_) {
        if (c->destroyed_ || c->started_) continue;
        if (c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        } else {
            pendingStart_.push_back(c);  // starts once it is enabled
        }
    }
    startScratch_.clear();
}

void Engine::FixedStep() {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.inFixedStep = true;
    MergePendingLive();
    inPass_ = true;
    RunPass(Component::kWantsFixedUpdate, &Component::FixedUpdate);
    scheduler_.RunFixedUpdateRoutines();
    EachSystem(&System::PhysicsStep, time_.fixedDeltaTime);
    inPass_ = false;
    time_.inFixedStep = false;
}

void Engine::Frame(double dt) {
    if (paused_) {
        EachSystem(&System::SampleInput);
        EachSystem(&System::Render);
        return;
    }
    ++time_.frameCount;
    // Summed in double so that long runs keep exact step counts.
    const double delta = std::min(dt, static_cast<double>(time_.maximumDeltaTime));
    time_.frameDeltaTime = static_cast<float>(delta);
    time_.frameTime += delta;

    RunStarts();
    // The step that begins a frame time exactly on a step boundary belongs to
    // that frame; the tolerance absorbs rounding of the summed frame times.
    fixedAccumulator_ += delta;
    const double step = time_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        FixedStep();
    }
    time_.time = time_.frameTime;
    time_.deltaTime = static_cast<float>(delta);

    EachSystem(&System::SampleInput);

    RunStarts();
    MergePendingLive();
    inPass_ = true;
    RunPass(Component::kWantsUpdate, &Component::Update);
    scheduler_.RunDueInvokes(time_.time);
    scheduler_.RunFrameRoutines(time_.time);
    MergePendingLive();
    RunPass(Component::kWantsLateUpdate, &Component::LateUpdate);
    EachSystem(&System::Animate);
    EachSystem(&System::Render);
    scheduler_.RunEndOfFrameRoutines();
    inPass_ = false;

    RunDeferredDestroys();
    if (pendingSceneChange_) {
        auto change = std::move(pendingSceneChange_);
        pendingSceneChange_ = nullptr;
        change();
    }
    scheduler_.Sweep();
}

}  // namespace eng
