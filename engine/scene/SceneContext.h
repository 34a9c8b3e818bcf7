#pragma once
// What the scene module keeps per engine: where assets live, which registry
// turns type names into types, the prefab templates and the data assets
// loaded so far, and the scene manager bound to the engine. Created on first
// use and freed with the engine, after its objects.

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/PrefabCache.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

class SceneManager;

class SceneContext final : public Extension {
  public:
    SceneContext();
    static SceneContext& Of(Engine& engine) { return engine.Ext<SceneContext>(); }

    // Prefab and asset paths in files are relative to this folder; scene
    // files given by a relative path too. Default: the repository's assets/.
    const std::string& AssetsRoot() const { return assetsRoot_; }
    void SetAssetsRoot(std::string root) { assetsRoot_ = std::move(root); }
    static std::string DefaultAssetsRoot();

    const TypeRegistry& Registry() const { return *registry_; }
    void SetRegistry(const TypeRegistry& registry) { registry_ = &registry; }

    PrefabCache& Prefabs() { return prefabs_; }
    AssetCache& Assets() { return assets_; }

    SceneManager* Manager() const { return manager_; }
    void SetManager(SceneManager* manager) { manager_ = manager; }

  private:
    std::string assetsRoot_;
    const TypeRegistry* registry_;
    PrefabCache prefabs_;
    AssetCache assets_;
    SceneManager* manager_ = nullptr;
};

}  // namespace eng
