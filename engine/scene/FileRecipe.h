#pragma once
// A prefab's built tree, or a data asset, written down apart from any
// engine, so that the engines of a process after the first make them without
// reading their files again.
//
// A recipe is taken from what an engine has just built from the files,
// before anything can have changed it: every object's properties in tree
// order, and every component's (or the asset's) type and authored fields as
// Instantiate copies them (FieldCopier). References inside the tree are kept
// as places in it; those outside it, to a prefab's template or to a data
// asset, as the path the engine that builds the recipe loads them by, so
// that what is built holds nothing of the engine the recipe was taken from.
//
// A recipe is immutable once made and shared by the engines of the
// process. It holds the parsed documents of every file the template or asset
// was built from (its own, the prefabs it places, the templates and assets
// its fields name); it stands for the file only while each of those files
// still reads as that same document (see SceneLoader::ReadJson).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/FieldCopier.h"

namespace eng {

class TypeRegistry;

class FileRecipe {
  public:
    // A file a template was built from, by resolved path, with the document
    // read from it then.
    struct Source {
        std::string file;
        std::shared_ptr<const nlohmann::json> doc;
    };
    using Sources = std::vector<Source>;

    // How the engine that builds a recipe reaches what lies outside the
    // tree; both may throw the loader's refusal.
    struct Outside {
        std::function<GameObject&(const std::string& prefabPath)> prefab;
        std::function<std::shared_ptr<DataAsset>(const std::string& assetPath)> asset;
    };

    // Null when the tree names something a recipe cannot: an object outside
    // it that is no prefab's template (`templatePath` gives a template root's
    // path, empty for anything else), an asset that is not the one its path
    // loads (`assetLoaded`), or a component whose fields do not copy.
    static std::shared_ptr<const FileRecipe> Take(
        GameObject& root, const std::function<std::string(const GameObject&)>& templatePath,
        const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources);

    // The same for a data asset just read, before its OnLoaded.
    static std::shared_ptr<const FileRecipe> TakeAsset(
        DataAsset& asset, const std::function<std::string(const GameObject&)>& templatePath,
        const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources);

    // The tree, detached, in `engine`. A refusal from `outside` discards
    // what was made and passes on.
    GameObject& Build(Engine& engine, const TypeRegistry& registry, const Outside& outside) const;
    // The asset with its path and fields, before its OnLoaded.
    std::shared_ptr<DataAsset> BuildAsset(const TypeRegistry& registry, const Outside& outside,
                                          const std::string& path) const;

    size_t Objects() const { return nodes_.size(); }
    int Depth() const { return depth_; }
    const Sources& Files() const { return sources_; }

    // ---- the recipes of the process ----------------------------------------------------
    // By key (where the file lives and how it is named) and the registry its
    // types come from. Registries only ever gain types, so every type of a
    // recipe stays one its registry makes.
    static std::shared_ptr<const FileRecipe> Find(const std::string& key,
                                                  const TypeRegistry& registry);
    // Whether what was built from the files is worth writing down: not on
    // the first build of a key in the process (a run that makes one engine
    // builds each file once), from the second on.
    static bool BuiltBefore(const std::string& key, const TypeRegistry& registry);
    static void Keep(const std::string& key, const TypeRegistry& registry,
                     std::shared_ptr<const FileRecipe> recipe);

  private:
    // Where a reference goes: an object of this tree (component -1) or one
    // of its components by place in Components(), or the same in the template
    // of `prefab`.
    struct Target {
        std::string prefab;  // empty: this tree
        int node = 0;
        int component = -1;
    };
    struct Part {
        std::string type;
        bool enabled = true;
        FieldCopier::Values values;  // references and assets left empty here
        std::vector<std::pair<size_t, Target>> refs;
        std::vector<std::pair<size_t, std::string>> assets;
    };
    struct Node {
        int parent = -1;
        std::string name;
        std::string tag;
        int layer = 0;
        bool active = true;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        std::vector<Part> parts;  // every component but the transform, in order
    };

    // Written down; false when it names something a recipe cannot.
    static bool TakePart(Part& part, const std::function<void(FieldVisitor&)>& visit,
                         const std::function<bool(Object*, Target&)>& place,
                         const std::function<bool(const DataAsset&)>& assetLoaded);
    // Writes the part's fields into `visit`'s instance; `local` finds objects
    // of the tree being built.
    static void ApplyPart(const Part& part, const std::function<void(FieldVisitor&)>& visit,
                          const std::function<GameObject&(int node)>& local, const Outside& outside,
                          std::vector<FieldCopier::Patch>& patches);

    std::vector<Node> nodes_;  // parents before children, the root first; none for an asset
    Part asset_;               // an asset's type and fields
    int depth_ = 1;
    Sources sources_;
};

}  // namespace eng
