#include "engine/scene/SceneContext.h"

namespace eng {

SceneContext::SceneContext()
    : assetsRoot_(DefaultAssetsRoot()), registry_(&TypeRegistry::Global()) {}

const PrefabRecipe::Sources& SceneContext::SourcesOf(const std::string& key) const {
    static const PrefabRecipe::Sources kNone;
    auto it = sources_.find(key);
    return it == sources_.end() ? kNone : it->second;
}

const PrefabRecipe* SceneContext::Recipe(std::string_view prefabPath) const {
    auto it = recipes_.find(prefabPath);
    return it == recipes_.end() ? nullptr : it->second.get();
}

std::string SceneContext::DefaultAssetsRoot() {
    return LB_ASSETS_DIR;
}

}  // namespace eng
