#include "engine/scene/SceneContext.h"

namespace eng {

SceneContext::SceneContext()
    : assetsRoot_(DefaultAssetsRoot()), registry_(&TypeRegistry::Global()) {}

std::string SceneContext::DefaultAssetsRoot() {
    return LB_ASSETS_DIR;
}

}  // namespace eng
