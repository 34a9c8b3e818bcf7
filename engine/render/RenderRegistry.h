#pragma once
// The enabled render components of every engine, so that drawing walks a flat
// list instead of the scene tree. Components join in OnEnable and leave in
// OnDisable and in their destructor, so a list never holds a freed object.

#include <vector>

namespace eng {

template <class T>
class RenderList {
  public:
    static const std::vector<T*>& Items() { return Storage(); }
    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(Storage().size());
        Storage().push_back(item);
    }
    // Swap-remove: the last item takes the freed place, so leaving is O(1).
    static void Remove(T* item, int& slot) {
        auto& items = Storage();
        if (slot < 0 || slot >= static_cast<int>(items.size()) || items[slot] != item) {
            slot = -1;
            return;
        }
        T* last = items.back();
        items[slot] = last;
        last->RenderSlot() = slot;
        items.pop_back();
        slot = -1;
    }

  private:
    static std::vector<T*>& Storage() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace eng
