/*
 * Sets up the per-engine scene state and answers lookups in it. The constructor goes through the
 * setter, so the root as given and its joinable form start out in step.
 */
#include "engine/scene/SceneContext.h"

#include <filesystem>

namespace eng {

SceneContext::SceneContext() : registry_(&TypeRegistry::Global()) {
    SetAssetsRoot(DefaultAssetsRoot());
}

void SceneContext::SetAssetsRoot(std::string root) {
    assetsRoot_ = std::move(root);
    std::string normal = std::filesystem::path(assetsRoot_).lexically_normal().string();
    // The size test keeps "/" whole; "assets/" becomes "assets".
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    joinableRoot_ = normal == "." ? std::string() : std::move(normal);
}

const FileRecipe::Sources& SceneContext::SourcesOf(const std::string& key) const {
    // Static, so the reference returned for an unknown key stays valid.
    static const FileRecipe::Sources kNone;
    auto it = sources_.find(key);
    return it == sources_.end() ? kNone : it->second;
}

const FileRecipe* SceneContext::Recipe(std::string_view key) const {
    auto it = recipes_.find(key);
    return it == recipes_.end() ? nullptr : it->second.get();
}

std::string SceneContext::DefaultAssetsRoot() {
    return LB_ASSETS_DIR;
}

}  // namespace eng
