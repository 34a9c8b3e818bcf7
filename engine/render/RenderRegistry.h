#pragma once
// The enabled render components of one engine, so that drawing walks a flat
// list instead of the scene tree. Components join in OnEnable and leave in
// OnDisable and in their destructor, so a list never holds a freed object.
// Each list is an extension of its engine: two engines never see each
// other's components.

#include <vector>

#include "engine/core/Engine.h"

namespace eng {

template <class T>
class RenderList final : public Extension {
  public:
    // The enabled components of type T of `engine` (empty when it has none).
    static const std::vector<T*>& Of(const Engine& engine) {
        static const std::vector<T*> kNone;
        const RenderList* list = engine.FindExt<RenderList>();
        return list ? list->items_ : kNone;
    }
    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        auto& items = item->engine().template Ext<RenderList>().items_;
        slot = static_cast<int>(items.size());
        items.push_back(item);
    }
    // Swap-remove: the last item takes the freed place, so leaving is O(1).
    static void Remove(T* item, int& slot) {
        RenderList* list = slot >= 0 ? item->engine().template FindExt<RenderList>() : nullptr;
        if (!list || slot >= static_cast<int>(list->items_.size()) || list->items_[slot] != item) {
            slot = -1;
            return;
        }
        auto& items = list->items_;
        T* last = items.back();
        items[slot] = last;
        last->RenderSlot() = slot;
        items.pop_back();
        slot = -1;
    }

    // Room for `count` more components that come and go (pooled effects
    // first switched on in the middle of a level) than are listed now and
    // than earlier calls asked for; a negative count gives it back once they
    // are gone. Made while they load, so that joining later allocates nothing.
    static void Expect(Engine& engine, int count) {
        RenderList* list =
            count > 0 ? &engine.template Ext<RenderList>() : engine.template FindExt<RenderList>();
        if (!list) return;
        list->expected_ += count;
        if (count > 0 && list->expected_ > 0) {
            list->items_.reserve(list->items_.size() + static_cast<size_t>(list->expected_));
        }
    }

  private:
    std::vector<T*> items_;
    int expected_ = 0;
};

}  // namespace eng
