#pragma once
// Scenes, prefabs and data assets from JSON: the entry points and the
// reporting of refusals. SceneBuilder builds the object trees.
//
// Scene and prefab files
//     {"name": "Yard", "objects": [OBJECT, ...]}
// OBJECT
//     {"name": "Crate 2", "tag": "Crate", "layer": 8, "active": true,
//      "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//      "components": [{"type": "Spinner", "Speed": 0.5, ...}, ...],
//      "children": [OBJECT, ...]}
// Every key is optional: name "GameObject", tag "Untagged", layer 0, active,
// identity transform. A component may also say "enabled": false.
//
// A prefab file has exactly one top-level object, its root. An instance of it:
//     {"prefab": "prefabs/Crate.json", "name": "Crate 2", "position": [0, 0, 12],
//      "overrides": {...}, "children": [OBJECT, ...]}
// takes the prefab's tree and then the instance's keys: "name", "tag",
// "layer", "active", "position", "rotation" and "scale" replace the root's;
// "children" adds objects under the root. "overrides" changes the inside:
//     "TypeName.Field": value             a field of the root's first TypeName
//     "Child/Path:TypeName.Field": value  a field of a component of a child
//     "Child/Path:active" (or name, tag, layer, position, rotation, scale)
// Child paths are relative to the prefab root and use the names written in
// the prefab. A field override replaces the whole value (a whole list or
// record), and references in it are read in the instance's file.
//
// Field values: bool, integers (enumerations as their number; 3.0 counts as
// 3), numbers, strings, vectors as arrays [x, y(, z(, w))], colours as
// [r, g, b], [r, g, b, a] or {"r": …, "g": …, "b": …, "a": …}, lists as
// arrays, records as objects, and references:
//     {"ref": "Object/Child"}                         an object; the path starts at a
//                                                     top-level object of the same file
//                                                     (of the prefab, inside a prefab)
//     {"ref": "Object/Child", "component": "Spinner"} a component of it; without
//                                                     "component", the first one the
//                                                     field's type takes
//     {"prefab": "prefabs/Crate.json"}                a prefab's template root (or, with
//                                                     "component", a component of it)
//     {"asset": "config/Sounds.json"}                 a data asset
//     null                                            empty
// Where objects along a path (of a "ref" or of an override) share a name,
// the first one that has the rest of the path is taken.
// The object keys with plain values (name, tag, layer, active, position,
// rotation, scale) are read the way fields are.
// Data asset files: {"type": "AssetTypeName", "Field": value, ...}.
//
// Paths of scenes, prefabs and assets are relative to the assets root of the
// engine's SceneContext (default: the repository's assets/), so a scene and
// a prefab name the same file the same way. Absolute paths are taken as they are.
//
// Loading is all or nothing. The tree is built detached, every reference is
// resolved, and only then is it made live; an unknown type or field, a value
// of the wrong kind, a dangling reference, a missing file, bad JSON or a
// prefab cycle refuses the whole file with one message:
//     scenes/Yard.json: object "Shelf/Crate 2", component "Spinner", field "Speed":
//     expected a number, got "abc"
// Templates and assets are loaded once per engine and kept in its SceneContext;
// the parsed files behind them are shared by the engines of the process, and
// so are recipes of what a file built (FileRecipe.h), from which later
// engines make the same templates, prefab copies and assets without reading
// the file's fields again. A prefab a scene places that the engine has no
// template of yet is copied from its recipe, with no template made.
//
// Limits, so that hostile data is refused with a message instead of running
// the process out of memory or stack (each refusal says which limit it hit):
//   - only regular files are read (a FIFO or a device could block or never
//     end), and none larger than kMaxFileBytes;
//   - a document nests at most kMaxJsonDepth arrays and objects deep (the
//     refusal gives the line and column), checked before it is parsed;
//   - objects nest at most kMaxObjectDepth deep in a file, the objects of the
//     prefabs it places included, and a file builds at most kMaxObjects
//     objects, prefab copies included;
//   - prefab and asset files open one inside another at most kMaxOpenFiles
//     deep;
//   - numbers are what their fields can hold: a number past a double is bad
//     JSON, a float field (alone or in a vector or colour) refuses anything
//     beyond float range, and a double field anything not finite.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/LoadResult.h"

namespace eng {

class SceneLoader {
  public:
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    static constexpr int kMaxJsonDepth = 512;
    static constexpr int kMaxObjectDepth = 128;
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxOpenFiles = 16;
    // A parsed file is shared only once it has been left alone this long:
    // file times tick coarsely (up to whole seconds on some file systems), so
    // a file rewritten just now could be rewritten again with the same size
    // and times, and only a file changed well before it was read is proven
    // unchanged by them.
    static constexpr int kSettledSeconds = 2;

    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Builds a scene file's objects detached; the caller makes result.roots
    // live (Engine::MakeLive(roots, scene)) or discards them.
    LoadResult BuildScene(std::string_view path);
    // The same from parsed JSON; `label` stands for the file in messages.
    LoadResult BuildSceneJson(const nlohmann::json& scene, std::string_view label);
    // Builds and makes live in `scene` (-1: the active scene).
    LoadResult LoadScene(std::string_view path, int scene = -1);

    // The template of a prefab file: result.roots[0]. Loaded once per engine.
    LoadResult LoadPrefab(std::string_view path);
    // A data asset: result.asset. Loaded once per engine and shared.
    LoadResult LoadAsset(std::string_view path);
    template <class T>
    std::shared_ptr<T> LoadAssetAs(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path).asset);
    }

    // The file a path names, and how messages name it (relative to the
    // assets root when it lies under it).
    std::string ResolvePath(std::string_view path) const;
    std::string Label(std::string_view path) const;

    // A JSON file read whole and parsed; the one way scene, prefab, asset
    // and list files are read, so they are refused alike. Parsed documents
    // are shared by every engine of the process while their file stays as it
    // was (same file, size and times); a changed file is read again.
    struct JsonFile {
        enum class Problem { None, Unreadable, NotRegular, TooLarge, TooDeep, BadJson };
        Problem problem = Problem::None;
        // BadJson: the parser's account of where it went wrong (syntax, or a
        // number past a double); TooDeep: the line and column.
        std::string says;
        // The document when there is no problem; never changed once parsed.
        std::shared_ptr<const nlohmann::json> doc;

        // The refusal in the loader's words, without the file's name.
        std::string Refusal() const;
    };
    JsonFile ReadJson(std::string_view path) const;

  private:
    Engine& engine_;
};

}  // namespace eng
