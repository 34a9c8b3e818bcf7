#pragma once
// A prefab's built tree written down apart from any engine, so that the
// engines of a process after the first make its objects without reading its
// file again.
//
// A recipe is taken from a template just built from its files, before
// anything can have changed it: every object's properties in tree order,
// and every component's type and authored fields as Instantiate copies
// them (FieldCopier). References inside the tree are kept as places in it;
// those outside it, to another prefab's template or to a data asset, as the
// path the engine that builds the recipe loads them by, so that the built
// tree holds nothing of the engine it was taken from.
//
// A recipe is immutable once made and shared by the engines of the
// process. It holds the parsed documents of every file the template was
// built from (its own, the prefabs it places, the templates and assets its
// fields name); it stands for the file only while each of those files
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

class PrefabRecipe {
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
    static std::shared_ptr<const PrefabRecipe> Take(
        GameObject& root, const std::function<std::string(const GameObject&)>& templatePath,
        const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources);

    // The tree, detached, in `engine`. A refusal from `outside` discards
    // what was made and passes on.
    GameObject& Build(Engine& engine, const TypeRegistry& registry, const Outside& outside) const;

    // Whether every component type of the tree is one `registry` makes.
    bool Registered(const TypeRegistry& registry) const;

    size_t Objects() const { return nodes_.size(); }
    int Depth() const { return depth_; }
    const Sources& Files() const { return sources_; }

    // ---- the recipes of the process ----------------------------------------------------
    // By key (where the prefab lives and how it is named) and the registry its
    // types come from.
    static std::shared_ptr<const PrefabRecipe> Find(const std::string& key,
                                                    const TypeRegistry& registry);
    // Whether a template built from the files is worth writing down: not on
    // the first build of a key in the process (most prefabs of a run that
    // makes one engine are placed by one scene only), from the second on.
    static bool BuiltBefore(const std::string& key, const TypeRegistry& registry);
    static void Keep(const std::string& key, const TypeRegistry& registry,
                     std::shared_ptr<const PrefabRecipe> recipe);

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

    std::vector<Node> nodes_;  // parents before children, the root first
    int depth_ = 1;
    Sources sources_;
};

}  // namespace eng
