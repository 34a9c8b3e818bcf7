#include "engine/scene/SceneContext.h"

#include <memory>

namespace eng {

namespace {
// The address is the key of this module's engine extension.
constexpr char kExtensionKey = 0;
}  // namespace

SceneContext::SceneContext()
    : assetsRoot_(DefaultAssetsRoot()), registry_(&TypeRegistry::Global()) {}

std::string SceneContext::DefaultAssetsRoot() {
    return LB_ASSETS_DIR;
}

SceneContext& SceneContext::Of(Engine& engine) {
    if (auto* existing = static_cast<SceneContext*>(engine.GetExtension(&kExtensionKey))) {
        return *existing;
    }
    auto context = std::unique_ptr<SceneContext>(new SceneContext());
    SceneContext* raw = context.get();
    engine.SetExtension(&kExtensionKey, std::move(context));
    return *raw;
}

}  // namespace eng
