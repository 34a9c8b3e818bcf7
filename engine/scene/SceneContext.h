#pragma once
// What the scene module keeps per engine: where assets live, which registry
// turns type names into types, the prefab templates and the data assets
// loaded so far with the files behind each, the recipes found standing, and
// the scene manager bound to the engine. Created on first
// use and freed with the engine, after its objects.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/FileRecipe.h"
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
    void SetAssetsRoot(std::string root);
    // The root in normal form without a trailing separator, to which a
    // relative path in normal form is joined as it is; empty when the root
    // has no such form ("", ".").
    const std::string& JoinableRoot() const { return joinableRoot_; }
    static std::string DefaultAssetsRoot();

    const TypeRegistry& Registry() const { return *registry_; }
    void SetRegistry(const TypeRegistry& registry) { registry_ = &registry; }

    PrefabCache& Prefabs() { return prefabs_; }
    AssetCache& Assets() { return assets_; }

    // The files behind each template and asset of this engine, by the path
    // it was loaded by ("prefab:" or "asset:" in front), for the recipes of
    // templates that hold them.
    const FileRecipe::Sources& SourcesOf(const std::string& key) const;
    void SetSources(const std::string& key, FileRecipe::Sources sources) {
        sources_[key] = std::move(sources);
    }
    // The process's recipes this engine has found standing for their files,
    // by the same keys; checked once per engine, as files are read once.
    const FileRecipe* Recipe(std::string_view key) const;
    void SetRecipe(const std::string& key, std::shared_ptr<const FileRecipe> recipe) {
        recipes_[key] = std::move(recipe);
    }

    SceneManager* Manager() const { return manager_; }
    void SetManager(SceneManager* manager) { manager_ = manager; }

  private:
    std::string assetsRoot_;
    std::string joinableRoot_;
    const TypeRegistry* registry_;
    PrefabCache prefabs_;
    AssetCache assets_;
    std::map<std::string, FileRecipe::Sources, std::less<>> sources_;
    std::map<std::string, std::shared_ptr<const FileRecipe>, std::less<>> recipes_;
    SceneManager* manager_ = nullptr;
};

}  // namespace eng
