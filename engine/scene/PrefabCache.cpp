/*
 * Keeps template roots by path in a map of references: Find and Add go by path, while PathOf scans
 * the entries for the root's identity.
 */
#include "engine/scene/PrefabCache.h"

namespace eng {

GameObject* PrefabCache::Find(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second.Get();
}

void PrefabCache::Add(const std::string& path, GameObject& root) {
    templates_[path] = &root;
}

std::string PrefabCache::PathOf(const GameObject& root) const {
    for (const auto& [path, ref] : templates_) {
        if (ref.Get() == &root) return path;
    }
    return {};
}

}  // namespace eng
