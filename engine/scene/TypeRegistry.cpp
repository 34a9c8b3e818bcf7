/*
 * Turns registered type names into new objects: a lookup by name finds the stored factory and runs
 * it, while an unknown name gives null. Global() hands out one registry shared by the process,
 * though others can exist, and all of them draw their serial numbers from one counter.
 */
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <atomic>

namespace eng {

uint64_t TypeRegistry::Unique::Next() {
    static std::atomic<uint64_t> next{0};
    // Relaxed order is enough, since only uniqueness matters; the first value given out is 1.
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view typeName) const {
    auto it = components_.find(typeName);
    return it == components_.end() ? nullptr : it->second();
}

std::shared_ptr<DataAsset> TypeRegistry::CreateAsset(std::string_view typeName) const {
    auto it = assets_.find(typeName);
    return it == assets_.end() ? nullptr : it->second();
}

bool TypeRegistry::HasComponent(std::string_view typeName) const {
    return components_.find(typeName) != components_.end();
}

bool TypeRegistry::HasAsset(std::string_view typeName) const {
    return assets_.find(typeName) != assets_.end();
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> names;
    for (const auto& [name, make] : components_) names.push_back(name);
    // The map has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
