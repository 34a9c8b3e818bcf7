#pragma once
// A pool of copies of one template, on a scene object of its own named
// "Pool-" + the template's name. The registry of pools is kept per engine and
// keyed by template; a pool destroyed with its scene is replaced at the next
// lookup.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace longbar {

class PooledMonobehaviour;

class Pool final : public eng::Behaviour {
    LB_COMPONENT(Pool)

  public:
    // Idle copies, handed out first in, first out. A pool holds a few dozen
    // copies at most: a list whose head is erased costs less than a queue of
    // blocks, and once it has room for every copy (made as the pool grows)
    // taking and returning copies in the middle of a level allocates nothing.
    std::vector<eng::Ref<PooledMonobehaviour>> objects;
    // Copies returned since the last frame update, to be moved under the pool.
    std::vector<eng::Ref<PooledMonobehaviour>> disabledObjects;
    eng::Ref<PooledMonobehaviour> Template;  // the template this pool copies

    static Pool& GetPool(PooledMonobehaviour& templateObject);
    static Pool& GetPool(PooledMonobehaviour& templateObject, int WarmupCount);
    static void InitPool();
    static void CleanPool();
    // Live pools in the registry (tests and benchmarks).
    static size_t RegistrySize();

    // The head of the queue, growing first when it is empty; null only when
    // the template cannot yield idle copies (see GrowPool).
    template <class T>
    T* Get() {
        return dynamic_cast<T*>(TakeHead());
    }
    void GrowPool(int Count);
    void AddObjectToAvailable(PooledMonobehaviour& pooledObject);
    void Clean();
    void MakeDisabledObjectsChildren();

    void Update() override;

  private:
    struct Entry {
        eng::Ref<PooledMonobehaviour> templateObject;
        eng::Ref<Pool> pool;
    };
    struct RegistryState;  // the current engine's pools
    static std::unordered_map<uint64_t, Entry>& Registry();
    static Pool& Lookup(PooledMonobehaviour& templateObject, int growBy);
    PooledMonobehaviour* TakeHead();

    int copies_ = 0;  // made by GrowPool
};

}  // namespace longbar
