#include "services/pool/Pool.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "services/pool/PooledMonobehaviour.h"

namespace longbar {

struct Pool::RegistryState final : eng::Extension {
    std::unordered_map<uint64_t, Entry> pools;
};

std::unordered_map<uint64_t, Pool::Entry>& Pool::Registry() {
    return eng::Engine::Current().Ext<RegistryState>().pools;
}

Pool& Pool::GetPool(PooledMonobehaviour& templateObject) {
    return Lookup(templateObject, templateObject.InitialPoolSize());
}

Pool& Pool::GetPool(PooledMonobehaviour& templateObject, int WarmupCount) {
    return Lookup(templateObject, WarmupCount);
}

Pool& Pool::Lookup(PooledMonobehaviour& templateObject, int growBy) {
    auto& pools = Registry();
    const uint64_t key = templateObject.InstanceId();
    if (auto it = pools.find(key); it != pools.end()) {
        if (it->second.pool) return *it->second.pool;
        pools.erase(it);  // its scene is gone; make a fresh pool in this one
    }
    eng::GameObject* holder =
        eng::Engine::Current().CreateGameObject("Pool-" + templateObject.gameObject().name);
    Pool* pool = holder->AddComponent<Pool>();
    pool->Template = &templateObject;
    pool->GrowPool(growBy);
    pools[key] = Entry{&templateObject, pool};
    return *pool;
}

void Pool::InitPool() {
    Registry().clear();
}

void Pool::CleanPool() {
    auto& pools = Registry();
    std::vector<uint64_t> cleaned;
    for (auto& [key, entry] : pools) {
        PooledMonobehaviour* templateObject = entry.templateObject;
        if (!templateObject || !templateObject->OneTimeUse) continue;
        eng::Log::Info("Cleaning : " + templateObject->gameObject().name);
        if (entry.pool) entry.pool->Clean();
        cleaned.push_back(key);
    }
    for (uint64_t key : cleaned) pools.erase(key);
}

size_t Pool::RegistrySize() {
    size_t live = 0;
    for (const auto& [key, entry] : Registry()) live += entry.pool ? 1 : 0;
    return live;
}

void Pool::GrowPool(int Count) {
    PooledMonobehaviour* templateObject = Template;
    if (!templateObject) return;
    eng::Ref<Pool> self = this;
    // Room for every copy to be idle at once, or returned in one frame.
    copies_ += std::max(Count, 0);
    objects.reserve(static_cast<size_t>(copies_));
    disabledObjects.reserve(static_cast<size_t>(copies_));
    for (int i = 0; i < Count; ++i) {
        eng::GameObject* copy = eng::Instantiate(templateObject->gameObject());
        if (!copy) return;
        copy->name += ' ';
        copy->name += std::to_string(i);
        auto* pooled = copy->GetComponent<PooledMonobehaviour>();
        if (!pooled) continue;
        eng::Ref<PooledMonobehaviour> copyRef = pooled;
        // Through Refs: a copy may outlive its pool (taken out and parented
        // elsewhere when the pool is cleaned), and then it has nowhere to go.
        pooled->OnDestroyEvent = [self, copyRef] {
            if (self && copyRef) self->AddObjectToAvailable(*copyRef);
        };
        pooled->ObjectInitiated();
        copy->SetActive(false);
    }
}

void Pool::AddObjectToAvailable(PooledMonobehaviour& pooledObject) {
    disabledObjects.emplace_back(&pooledObject);
    // A copy queued twice (a second Finish, a queued copy switched on and
    // off by other code) would later be handed to two users at once.
    for (const auto& queued : objects) {
        if (queued.Get() == &pooledObject) return;
    }
    objects.emplace_back(&pooledObject);
}

PooledMonobehaviour* Pool::TakeHead() {
    // A copy its user destroyed outright is skipped rather than handed out.
    const auto dropDestroyed = [this] {
        size_t n = 0;
        while (n < objects.size() && !objects[n]) ++n;
        objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(n));
    };
    dropDestroyed();
    if (objects.empty()) {
        if (Template) GrowPool(Template->InitialPoolSize());
        dropDestroyed();
        if (objects.empty()) {
            eng::Log::Error("Pool " + gameObject().name + " has no idle copy to hand out");
            return nullptr;
        }
    }
    PooledMonobehaviour* head = objects.front();
    objects.erase(objects.begin());
    return head;
}

void Pool::Clean() {
    eng::Engine& e = engine();
    for (auto& ref : disabledObjects) {
        if (ref) e.Destroy(&ref->gameObject());
    }
    disabledObjects.clear();
    e.Destroy(&gameObject());
}

void Pool::MakeDisabledObjectsChildren() {
    if (disabledObjects.empty()) return;
    for (auto& ref : disabledObjects) {
        // A copy taken again since its return stays with its new owner.
        if (ref && !ref->gameObject().ActiveInHierarchy()) {
            ref->transform().SetParent(&transform(), false);
        }
    }
    disabledObjects.clear();
}

void Pool::Update() {
    MakeDisabledObjectsChildren();
}

}  // namespace longbar
