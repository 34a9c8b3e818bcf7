/*
 * Keeps loaded assets by path; an unknown path gives null and adding one again replaces it.
 */
#include "engine/scene/AssetCache.h"

namespace eng {

std::shared_ptr<DataAsset> AssetCache::Find(std::string_view path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second;
}

void AssetCache::Add(const std::string& path, std::shared_ptr<DataAsset> asset) {
    assets_[path] = std::move(asset);
}

}  // namespace eng
