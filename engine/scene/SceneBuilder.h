#pragma once
// Builds the object trees of scene and prefab files, and data assets, for
// SceneLoader (whose header describes the file forms).
//
// Everything is built detached. A file's top-level objects belong to the
// builder until the whole file is read and every reference in it resolved; a
// refusal discards them on its way out, so nothing is ever half-built. A
// refusal is thrown as a LoadFailure already worded in full; SceneLoader
// turns it into a LoadResult.
//
// One builder serves one call of the loader. It keeps the prefab and asset
// files it is inside of (a file met again among them is a cycle) and where
// the fields being read were authored (for messages and "ref" values).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/FileRecipe.h"
#include "engine/scene/JsonFieldReader.h"

namespace eng {

class SceneContext;
class SceneLoader;

struct LoadFailure {
    std::string message;
};

// Where in a file something was authored, for messages:
//     scenes/Yard.json: object "Shelf/Crate 2", component "Spinner", field "Speed"
struct Location {
    Location() = default;
    explicit Location(std::string inFile, std::string inObject = {}, std::string inComponent = {})
        : file(std::move(inFile)), object(std::move(inObject)), component(std::move(inComponent)) {}

    std::string file;
    std::string object;
    std::string component;
    std::string field;

    std::string Text() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

class SceneBuilder final : public RefSink {
  public:
    SceneBuilder(Engine& engine, const SceneLoader& loader);

    // A scene's top-level objects, detached; from a file (a path as the
    // loader takes it) or from parsed JSON that `label` stands for.
    std::vector<GameObject*> BuildScene(const std::string& path, const std::string& label);
    std::vector<GameObject*> BuildFile(const nlohmann::json& file, const std::string& label);

    // A prefab's template root and a data asset, each built once per engine
    // and kept in its SceneContext; a template from the process's recipe of
    // its file when there is one that still stands for it (FileRecipe.h). `from` is the field
    // that named the file; a refusal inside the file ends with "(from <from>)".
    GameObject& LoadTemplate(const std::string& authoredPath, const Location& from = {});
    std::shared_ptr<DataAsset> LoadAsset(const std::string& authoredPath,
                                         const Location& from = {});

    void ReadRef(const std::string& field, const nlohmann::json& value, RefBase& ref,
                 const RefKind& kind) override;
    void ReadAsset(const std::string& field, const nlohmann::json& value,
                   AssetRefBase& ref) override;

  private:
    class Scope;
    class OpenFile;
    class ReadingFields;
    class Recording;

    std::shared_ptr<const nlohmann::json> ReadFile(const std::string& path,
                                                   const std::string& label);
    // Every file list being gathered (one per template and asset being read
    // from its file, innermost last) takes `sources` too.
    void Record(const FileRecipe::Sources& sources);
    // The recipe of a prefab or an asset ("prefab:" or "asset:" and the path
    // as labelled) that this engine may build from: one whose files all
    // still read as they did; null when none.
    const FileRecipe* StandingRecipe(const std::string& key);
    std::string RecipeKey(const std::string& key) const;
    GameObject& BuildFromRecipe(const FileRecipe& recipe, const Location& from);
    // What a recipe names outside itself, loaded here; `from` must outlive it.
    FileRecipe::Outside Outside(const Location& from);
    std::function<std::string(const GameObject&)> TemplatePaths() const;
    std::function<bool(const DataAsset&)> LoadedAssets() const;

    // `depth` is the level of the object to build in its file's tree: 1 for
    // a top-level object.
    GameObject* BuildObject(const nlohmann::json& j, GameObject* parent,
                            const std::string& parentPath, int depth, Scope& scope);
    GameObject* BuildInstance(const nlohmann::json& j, GameObject* parent,
                              const std::string& parentPath, int depth, Scope& scope);
    void Adopt(GameObject& o, GameObject* parent, Scope& scope);
    void BuildChildren(const nlohmann::json& j, GameObject& o, const Location& where, int depth,
                       Scope& scope);
    void BuildComponent(GameObject& o, const nlohmann::json& c, Location where, Scope& scope);
    void ApplyOverrides(GameObject& root, const nlohmann::json& overrides,
                        const std::string& prefabPath, const Location& where, Scope& scope);
    void ResolveRefs(Scope& scope);

    // The object keys that hold plain values (name, tag, layer, active,
    // position, rotation, scale); keys `j` does not name leave `o` as it is.
    void ReadProperties(GameObject& o, const nlohmann::json& j, const Location& where);
    void ReadComponent(Component& component, const nlohmann::json& fields,
                       std::span<const std::string_view> ignored, const Location& where,
                       Scope& scope);
    template <class ReadFn>
    void ReadWith(const nlohmann::json& j, std::span<const std::string_view> ignored,
                  const Location& where, ReadFn&& read);

    Engine& engine_;
    SceneContext& context_;
    const SceneLoader& loader_;
    std::vector<std::string> open_;  // the prefab and asset files being built, outermost first
    std::vector<FileRecipe::Sources*> recording_;
    Scope* scope_ = nullptr;  // where "ref" values of the fields being read go
    Location location_;       // the component or asset whose fields are being read
};

}  // namespace eng
