/*
 * Builds detached object trees, prefab templates and data assets from parsed JSON. A scene or
 * prefab file gets a Scope that owns its top-level objects; BuildObject and BuildInstance fill it,
 * and object references queue there until ResolveRefs has the whole file. Fields naming a prefab
 * or asset come back through ReadRef and ReadAsset, which may open further files in the middle of
 * a read, so scope_, location_, open_ and recording_ are saved or stacked by guard objects.
 * Templates and assets are sought in the engine's cache, then among recipes, and last read from
 * their file.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

using nlohmann::json;
namespace fs = std::filesystem;

// Empty parts are skipped; the first one present follows a colon and the others a comma, as in
// a.json: object "Shelf", component "Door", field "Speed".
std::string Location::Text() const {
    std::string s = file;
    std::string sep = ": ";
    if (!object.empty()) {
        s += sep + "object \"" + object + "\"";
        sep = ", ";
    }
    if (!component.empty()) {
        s += sep + "component \"" + component + "\"";
        sep = ", ";
    }
    if (!field.empty()) s += sep + "field \"" + field + "\"";
    return s;
}

void Location::Fail(const std::string& what) const {
    throw LoadFailure{Text() + ": " + what};
}

namespace {

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// A key must be listed here to be accepted; anything else in a plain object refuses the file. An
// entry with a "prefab" key is checked against kInstanceKeys instead.
const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                   "rotation", "scale", "components", "children"};
// There is no "components" here: an instance changes its components through "overrides".
const char* const kInstanceKeys[] = {"prefab",   "name",     "tag",   "layer",     "active",
                                     "position", "rotation", "scale", "overrides", "children"};
// What an override without a dot may name. Such an override is applied through ReadProperties, so
// a name added here must be read there too.
const char* const kProperties[] = {"name",     "tag",      "layer", "active",
                                   "position", "rotation", "scale"};
// The keys of a component and of an asset that name what they are, not fields.
constexpr std::string_view kComponentOwnKeys[] = {"type", "enabled"};
constexpr std::string_view kAssetOwnKeys[] = {"type"};

template <size_t N>
bool IsOneOf(const std::string& key, const char* const (&list)[N]) {
    return std::find_if(std::begin(list), std::end(list),
                        [&](const char* k) { return key == k; }) != std::end(list);
}

// The objects of a built tree and the levels it spans (1 for a lone object).
// Only templates are measured, and those were held to the depth limit when
// built, so the recursion stays shallow.
struct TreeSize {
    size_t objects = 0;
    int depth = 0;
};

// A root with two leaf children gives 3 objects and depth 2; a chain of three gives 3 and 3.
TreeSize SizeOf(const Transform& t) {
    TreeSize size{1, 1};
    for (const Transform* child : t.Children()) {
        const TreeSize below = SizeOf(*child);
        size.objects += below.objects;
        size.depth = std::max(size.depth, below.depth + 1);
    }
    return size;
}

std::string TooDeep() {
    return "objects nest more than " + std::to_string(SceneLoader::kMaxObjectDepth) + " deep";
}

std::string TooMany() {
    return "the file would build more than " + std::to_string(SceneLoader::kMaxObjects) +
           " objects, prefab copies included";
}

// Appended by a template or asset load as a failure passes through, so nested loads build a trail
// back to the file that asked first; empty when no file did.
std::string Via(const Location& from) {
    return from.file.empty() ? std::string() : " (from " + from.Text() + ")";
}

const json& CheckFile(const json& file, const std::string& label) {
    Location where{label};
    if (!file.is_object()) where.Fail("expected {\"name\": …, \"objects\": […]}");
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() != "name" && it.key() != "objects") {
            where.Fail("unknown key \"" + it.key() + "\"");
        }
    }
    // Static because the result is a reference: a file without "objects" yields this empty array,
    // others an array inside `file`, which must outlive its use.
    static const json kEmpty = json::array();
    auto objects = file.find("objects");
    if (objects == file.end()) return kEmpty;
    if (!objects->is_array()) where.Fail("expected \"objects\" to be an array");
    return *objects;
}

// The object a path in a file names below `t` ("Child/Grandchild"; "" is
// `t`). Where children share a name each is tried in turn, as top-level
// objects are, so the path names the one that has the rest of it: a prefab
// copy beside a plain object of its name is still found by what is inside
// it. In a tree each object is visited at most once.
Transform* FindBelow(Transform& t, std::string_view path) {
    // Reached once the last part has matched, and also for a path ending in a slash: "Crate/"
    // leads to the same object as "Crate".
    if (path.empty()) return &t;
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Transform* child : t.Children()) {
        if (child->gameObject().name != part) continue;
        if (Transform* found = FindBelow(*child, rest)) return found;
    }
    return nullptr;
}

// The object or component a reference value names on `object`.
Object* Pick(GameObject& object, const json& value, const RefKind& kind, const Location& where) {
    // A GameObject field takes the object itself. A component field takes the named type, which
    // must also fit the field, or without a name the first component that fits.
    auto named = value.find("component");
    if (!kind.isComponent) {
        if (named != value.end()) {
            where.Fail("the field takes a GameObject, not a component");
        }
        return &object;
    }
    if (named != value.end()) {
        if (!named->is_string()) where.Fail("expected a type name in \"component\"");
        const std::string type = named->get<std::string>();
        for (const auto& c : object.Components()) {
            if (c->TypeName() != type) continue;
            if (!kind.Accepts(c.get())) {
                where.Fail("component \"" + type + "\" of \"" + object.name + "\" is not a " +
                           kind.typeName);
            }
            return c.get();
        }
        where.Fail("\"" + object.name + "\" has no component \"" + type + "\"");
    }
    for (const auto& c : object.Components()) {
        if (kind.Accepts(c.get())) return c.get();
    }
    where.Fail("\"" + object.name + "\" has no component that is a " + kind.typeName);
}

}  // namespace

// One file's objects while it is built: the top-level objects that "ref"
// paths start from, and the references waiting for the whole file. The
// objects are the scope's until Release; a scope left any other way (a
// refusal on its way out) discards them.
class SceneBuilder::Scope {
  public:
    Scope(Engine& engine, std::string inFile) : file(std::move(inFile)), engine_(engine) {}
    ~Scope() {
        // Children go with their top-level object. After Release the list is empty and nothing is
        // discarded.
        for (GameObject* o : tops) engine_.DiscardDetached(*o);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Call only once nothing more can be refused: from here on the objects are the caller's.
    std::vector<GameObject*> Release() { return std::exchange(tops, {}); }

    GameObject* Find(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* top : tops) {
            if (top->name != head) continue;
            // A one-part path means the top-level object itself; with more parts, a miss moves on
            // to the next top of that name.
            if (slash == std::string::npos) return top;
            if (Transform* t = FindBelow(top->transform(), path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    }

    // ref points into a component's field, which must stay where it is until ResolveRefs writes
    // through it. value is a copy, so it does not depend on the document.
    struct PendingRef {
        Location where;
        json value;
        RefBase* ref;
        RefKind kind;
    };

    const std::string file;
    std::vector<GameObject*> tops;
    std::vector<PendingRef> refs;
    // Each file counts anew: a template loaded for a field has a scope of its own and adds nothing
    // here, while a placed copy adds its full size.
    size_t objects = 0;  // built so far, prefab copies included

  private:
    Engine& engine_;
};

// A prefab or asset file among the files being built, from the check that it
// is not one of them already until it is done, however that ends.
class SceneBuilder::OpenFile {
  public:
    OpenFile(SceneBuilder& builder, const std::string& path, const std::string& label,
             const Location& from)
        : open_(builder.open_) {
        // With a.json and b.json open, asking for a.json again reports the chain a.json, b.json,
        // a.json. The test must come before the push, or a file would find itself.
        if (std::find(open_.begin(), open_.end(), path) != open_.end()) {
            std::string chain;
            for (const std::string& p : open_) chain += builder.loader_.Label(p) + " -> ";
            from.Fail("prefab cycle: " + chain + label);
        }
        if (open_.size() >= SceneLoader::kMaxOpenFiles) {
            from.Fail("prefab and asset files open one inside another more than " +
                      std::to_string(SceneLoader::kMaxOpenFiles) + " deep, at " + label);
        }
        // Added last: when a check above throws, the destructor does not run, so there must be
        // nothing to pop.
        open_.push_back(path);
    }
    ~OpenFile() { open_.pop_back(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

  private:
    std::vector<std::string>& open_;
};

// Where "ref" values and messages go while one component's or asset's fields
// are read. A field may load a prefab whose own components are read in
// between, so the outer ones come back when the read ends, refused or not.
class SceneBuilder::ReadingFields {
  public:
    // Swaps in the new values and keeps the old ones in one step each. `scope` is null for an
    // asset, which makes ReadRef refuse a "ref".
    ReadingFields(SceneBuilder& builder, Scope* scope, const Location& where)
        : builder_(builder),
          scope_(std::exchange(builder.scope_, scope)),
          location_(std::exchange(builder.location_, where)) {}
    ~ReadingFields() {
        builder_.scope_ = scope_;
        builder_.location_ = std::move(location_);
    }
    ReadingFields(const ReadingFields&) = delete;
    ReadingFields& operator=(const ReadingFields&) = delete;

  private:
    SceneBuilder& builder_;
    Scope* scope_;
    Location location_;
};

// Gathers the files a template or an asset is read from while it is read,
// those of the templates and assets it finds already loaded included.
class SceneBuilder::Recording {
  public:
    Recording(SceneBuilder& builder, FileRecipe::Sources& sources) : builder_(builder) {
        // The list is held by address, so it must outlive this guard. Guards have to end in
        // reverse order, as the destructor pops the last entry.
        builder_.recording_.push_back(&sources);
    }
    ~Recording() { builder_.recording_.pop_back(); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

  private:
    SceneBuilder& builder_;
};

SceneBuilder::SceneBuilder(Engine& engine, const SceneLoader& loader)
    : engine_(engine), context_(SceneContext::Of(engine)), loader_(loader) {}

std::vector<GameObject*> SceneBuilder::BuildScene(const std::string& path,
                                                  const std::string& label) {
    // The document returned by ReadFile lives until the call ends, which is long enough because
    // pending references keep copies of their values.
    return BuildFile(*ReadFile(path, label), label);
}

std::vector<GameObject*> SceneBuilder::BuildFile(const json& file, const std::string& label) {
    Scope scope(engine_, label);
    for (const json& top : CheckFile(file, label)) BuildObject(top, nullptr, "", 1, scope);
    // Runs after the last object, so that a reference may name one further down the file.
    ResolveRefs(scope);
    return scope.Release();
}

GameObject& SceneBuilder::LoadTemplate(const std::string& authoredPath, const Location& from) {
    // One key per file however it is written ("./prefabs/a.json").
    const std::string path = loader_.Label(authoredPath);
    // A template enters the cache only when finished, so one still being built is not found here
    // and reaches the cycle check in OpenFile.
    if (GameObject* cached = context_.Prefabs().Find(path)) {
        // No file is read on this way, so the outer recordings get the files noted when the
        // template was first made.
        if (!recording_.empty()) Record(context_.SourcesOf("prefab:" + path));
        return *cached;
    }
    const std::string sourcesKey = "prefab:" + path;
    const std::string label = loader_.Label(path);
    OpenFile open(*this, path, label, from);
    if (const FileRecipe* recipe = StandingRecipe(sourcesKey)) {
        GameObject& root = BuildFromRecipe(*recipe, from);
        engine_.MarkTemplate(root);
        context_.Prefabs().Add(path, root);
        context_.SetSources(sourcesKey, recipe->Files());
        return root;
    }
    Scope scope(engine_, label);
    FileRecipe::Sources sources;
    {
        Recording recording(*this, sources);
        try {
            const std::shared_ptr<const json> doc = ReadFile(path, label);
            const json& file = *doc;
            const json& objects = CheckFile(file, label);
            if (objects.size() != 1) {
                Location{label}.Fail("a prefab has exactly one top-level object, this one has " +
                                     std::to_string(objects.size()));
            }
            // Depth and path start anew: a template is built as a tree of its own, whatever asked
            // for it.
            BuildObject(objects[0], nullptr, "", 1, scope);
            ResolveRefs(scope);
        } catch (LoadFailure& failure) {
            // Changed in place and rethrown, so that outer loads can add their own part to the
            // same message.
            failure.message += Via(from);
            throw;
        } catch (const json::exception& e) {
            throw LoadFailure{label + ": " + e.what() + Via(from)};
        }
    }
    // The size check above leaves exactly one object in the list. The scope no longer owns it, so
    // it is not discarded on return.
    GameObject& root = *scope.Release().front();
    engine_.MarkTemplate(root);
    context_.Prefabs().Add(path, root);
    // Written down only for a file built again, in a later engine: a
    // process with one engine pays nothing for it.
    const std::string key = RecipeKey(sourcesKey);
    // BuiltBefore also marks the key, so it is called once per build from files: the first engine
    // gets false, the second gets true and writes the recipe, and a third can find it in
    // StandingRecipe.
    if (FileRecipe::BuiltBefore(key, context_.Registry())) {
        std::shared_ptr<const FileRecipe> recipe =
            FileRecipe::Take(root, TemplatePaths(), LoadedAssets(), sources);
        if (recipe) FileRecipe::Keep(key, context_.Registry(), recipe);
    }
    // Kept for later recordings that meet this template in the cache. The move comes after Take
    // has been given its copy of the list.
    context_.SetSources(sourcesKey, std::move(sources));
    return root;
}

std::string SceneBuilder::RecipeKey(const std::string& key) const {
    // The same relative path under two asset roots names different files, so the root is part of
    // the key.
    return context_.AssetsRoot() + '\n' + key;
}

const FileRecipe* SceneBuilder::StandingRecipe(const std::string& key) {
    // Checked once per engine: a recipe found standing is not compared with its files again.
    if (const FileRecipe* checked = context_.Recipe(key)) return checked;
    std::shared_ptr<const FileRecipe> recipe =
        FileRecipe::Find(RecipeKey(key), context_.Registry());
    if (!recipe) return nullptr;
    for (const FileRecipe::Source& source : recipe->Files()) {
        // Compares pointers, not contents: the recipe stands only while ReadJson returns the very
        // document it was taken from. One changed file is enough to build from the files again.
        if (loader_.ReadJson(source.file).doc != source.doc) return nullptr;
    }
    // The context takes over the ownership, so the plain pointer is good for as long as the
    // context keeps the recipe.
    const FileRecipe* standing = recipe.get();
    context_.SetRecipe(key, std::move(recipe));
    return standing;
}

FileRecipe::Outside SceneBuilder::Outside(const Location& from) {
    // Both functions hold `from` by reference and must not be used once it is gone.
    return {[this, &from](const std::string& prefab) -> GameObject& {
                return LoadTemplate(prefab, from);
            },
            [this, &from](const std::string& asset) { return LoadAsset(asset, from); }};
}

std::function<std::string(const GameObject&)> SceneBuilder::TemplatePaths() const {
    return [this](const GameObject& root) { return context_.Prefabs().PathOf(root); };
}

std::function<bool(const DataAsset&)> SceneBuilder::LoadedAssets() const {
    // Tests identity, not the path alone: an asset that merely carries the path of a loaded one
    // does not count.
    return [this](const DataAsset& a) { return context_.Assets().Find(a.Path()).get() == &a; };
}

GameObject& SceneBuilder::BuildFromRecipe(const FileRecipe& recipe, const Location& from) {
    GameObject& root = recipe.Build(engine_, context_.Registry(), Outside(from));
    // The tree was made without reading its file, so the recipe's list tells the outer recordings
    // what it depends on.
    Record(recipe.Files());
    return root;
}

void SceneBuilder::Record(const FileRecipe::Sources& sources) {
    // Files go to each open recording, not just the innermost: a prefab that places another
    // depends on the other's files too. Repeats are dropped when a recipe is taken.
    for (FileRecipe::Sources* list : recording_) {
        list->insert(list->end(), sources.begin(), sources.end());
    }
}

std::shared_ptr<DataAsset> SceneBuilder::LoadAsset(const std::string& authoredPath,
                                                   const Location& from) {
    const std::string path = loader_.Label(authoredPath);
    if (auto cached = context_.Assets().Find(path)) {
        if (!recording_.empty()) Record(context_.SourcesOf("asset:" + path));
        return cached;
    }
    const std::string sourcesKey = "asset:" + path;
    const std::string label = loader_.Label(path);
    OpenFile open(*this, path, label, from);
    std::shared_ptr<DataAsset> asset;
    if (const FileRecipe* recipe = StandingRecipe(sourcesKey)) {
        asset = recipe->BuildAsset(context_.Registry(), Outside(from), path);
        // A recipe is taken before OnLoaded has run, so it has to run here as well.
        asset->OnLoaded();
        Record(recipe->Files());
        context_.Assets().Add(path, asset);
        context_.SetSources(sourcesKey, recipe->Files());
        return asset;
    }
    FileRecipe::Sources sources;
    std::shared_ptr<const FileRecipe> recipe;
    const std::string key = RecipeKey(sourcesKey);
    try {
        Recording recording(*this, sources);
        const std::shared_ptr<const json> doc = ReadFile(path, label);
        const json& file = *doc;
        Location where{label};
        if (!file.is_object()) where.Fail("expected an object with a \"type\"");
        auto type = file.find("type");
        if (type == file.end() || !type->is_string()) {
            where.Fail("expected a \"type\" naming the asset type");
        }
        where.component = type->get<std::string>();
        asset = context_.Registry().CreateAsset(where.component);
        if (!asset) where.Fail("unknown asset type");
        asset->SetPath(path);
        {
            ReadingFields reading(*this, nullptr, where);  // an asset is in no object tree
            ReadWith(file, kAssetOwnKeys, where, [&](JsonFieldReader& r) {
                asset->Visit(r);
                // Has to follow Visit, since a key counts as known once a field has taken it.
                r.CheckUnknownFields();
            });
        }
        // Before OnLoaded, which may work on the fields read.
        if (FileRecipe::BuiltBefore(key, context_.Registry())) {
            recipe = FileRecipe::TakeAsset(*asset, TemplatePaths(), LoadedAssets(), sources);
        }
        asset->OnLoaded();
    } catch (LoadFailure& failure) {
        failure.message += Via(from);
        throw;
    } catch (const json::exception& e) {
        throw LoadFailure{label + ": " + e.what() + Via(from)};
    }
    // Kept only now that OnLoaded has passed; an asset that throws there leaves no recipe and no
    // cache entry.
    if (recipe) FileRecipe::Keep(key, context_.Registry(), std::move(recipe));
    context_.Assets().Add(path, asset);
    context_.SetSources(sourcesKey, std::move(sources));
    return asset;
}

void SceneBuilder::ReadRef(const std::string& field, const json& value, RefBase& ref,
                           const RefKind& kind) {
    // location_ tells which component or asset is being read; a copy gets the field, so the shared
    // one stays as it was.
    Location where = location_;
    where.field = field;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() != "ref" && it.key() != "prefab" && it.key() != "component") {
            where.Fail("unknown key \"" + it.key() + "\" in a reference");
        }
    }
    if (value.contains("asset")) where.Fail("expected an object reference, got an asset");
    const bool isRef = value.contains("ref");
    const bool isPrefab = value.contains("prefab");
    if (isRef == isPrefab) {
        where.Fail("expected {\"ref\": \"path\"} or {\"prefab\": \"path.json\"}, got " +
                   JsonFieldReader::Describe(value));
    }
    if (isRef) {
        if (!value["ref"].is_string()) where.Fail("expected a path string in \"ref\"");
        if (!scope_) where.Fail("an asset cannot reference objects of a scene");
        // Queued with its own place and kind, since location_ will speak of something else by the
        // time it is resolved.
        scope_->refs.push_back({where, value, &ref, kind});
        return;
    }
    if (!value["prefab"].is_string()) where.Fail("expected a path string in \"prefab\"");
    // A prefab reference can be set at once: the template is complete when LoadTemplate returns,
    // and the field gets the template itself, not a copy.
    GameObject& root = LoadTemplate(value["prefab"].get<std::string>(), where);
    ref.Reset(Pick(root, value, kind, where));
}

void SceneBuilder::ReadAsset(const std::string& field, const json& value, AssetRefBase& ref) {
    Location where = location_;
    where.field = field;
    if (value.size() != 1 || !value["asset"].is_string()) {
        where.Fail("expected {\"asset\": \"path.json\"}, got " + JsonFieldReader::Describe(value));
    }
    const std::string path = value["asset"].get<std::string>();
    std::shared_ptr<DataAsset> asset = LoadAsset(path, where);
    // The file decides the asset's type, so the fit with the field can only be tested after
    // loading. A misfit still leaves the asset in the cache.
    if (!ref.Accepts(*asset)) {
        where.Fail("the asset " + path + " is a " + std::string(asset->TypeName()) +
                   ", which this field does not take");
    }
    ref.SetAsset(std::move(asset));
}

std::shared_ptr<const json> SceneBuilder::ReadFile(const std::string& path,
                                                   const std::string& label) {
    SceneLoader::JsonFile read = loader_.ReadJson(path);
    if (read.problem != SceneLoader::JsonFile::Problem::None) {
        throw LoadFailure{label + ": " + read.Refusal()};
    }
    // Recorded under the resolved path, the form StandingRecipe hands back to ReadJson.
    if (!recording_.empty()) Record({{loader_.ResolvePath(path), read.doc}});
    return std::move(read.doc);
}

// ---- objects ---------------------------------------------------------------------------

GameObject* SceneBuilder::BuildObject(const json& j, GameObject* parent,
                                      const std::string& parentPath, int depth, Scope& scope) {
    // Until the name is known, messages place a nested object by its parent and a question mark,
    // as in "Shelf/?".
    Location where{scope.file, parentPath.empty() ? "" : parentPath + "/?"};
    if (!j.is_object()) where.Fail("expected an object, got " + JsonFieldReader::Describe(j));
    if (j.contains("prefab")) return BuildInstance(j, parent, parentPath, depth, scope);

    // The name comes first: every later message names the object by it.
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) where.Fail("expected \"name\" to be a string");
        name = it->get<std::string>();
    }
    where.object = JoinPath(parentPath, name);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!IsOneOf(it.key(), kObjectKeys)) where.Fail("unknown key \"" + it.key() + "\"");
    }
    // Before anything is made, so that a refused file costs no more than the limits.
    if (depth > SceneLoader::kMaxObjectDepth) where.Fail(TooDeep());
    // Counted first, then tested: with a limit of 10, the eleventh object is refused and not made.
    if (++scope.objects > SceneLoader::kMaxObjects) where.Fail(TooMany());
    GameObject* o = engine_.CreateDetached(name);
    // Adopted at once, so that a refusal in the properties, components or children finds the
    // object under an owner.
    Adopt(*o, parent, scope);
    ReadProperties(*o, j, where);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) where.Fail("expected \"components\" to be an array");
        for (const json& c : *it) BuildComponent(*o, c, where, scope);
    }
    BuildChildren(j, *o, where, depth, scope);
    return o;
}

void SceneBuilder::Adopt(GameObject& o, GameObject* parent, Scope& scope) {
    if (parent) {
        o.transform().SetParent(&parent->transform(), false);
    } else {
        scope.tops.push_back(&o);  // from here on discarded with the scope on failure
    }
}

void SceneBuilder::BuildChildren(const json& j, GameObject& o, const Location& where, int depth,
                                 Scope& scope) {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) where.Fail("expected \"children\" to be an array");
    // The depth grows by one for each level, and the limit on it also bounds the recursion through
    // BuildObject.
    for (const json& child : *it) BuildObject(child, &o, where.object, depth + 1, scope);
}

void SceneBuilder::ReadProperties(GameObject& o, const json& j, const Location& where) {
    // There is no CheckUnknownFields call here, because `j` may also hold keys such as "children"
    // that are read elsewhere; the callers have checked the keys already.
    ReadWith(j, {}, where, [&](JsonFieldReader& r) {
        // Setters run only for keys that are there: a prefab instance changes
        // only what it names, and a rotation is not round-tripped through Euler.
        auto given = [&](const char* key, auto& value) {
            if (!j.contains(key)) return false;
            r.Field(key, value);
            return true;
        };
        r.Field("name", o.name);
        r.Field("tag", o.tag);
        // Starts from the present layer, so a missing key sets the same value again. 0 and 31 are
        // both accepted.
        int layer = o.Layer();
        r.BoundedField("layer", layer, 0, 31, "a layer number from 0 to 31");
        o.SetLayer(layer);
        if (bool active = true; given("active", active)) o.SetActive(active);
        Transform& t = o.transform();
        if (Vec3 v; given("position", v)) t.SetLocalPosition(v);
        if (Vec3 v; given("rotation", v)) t.SetLocalEulerAngles(v);
        if (Vec3 v; given("scale", v)) t.SetLocalScale(v);
    });
}

void SceneBuilder::BuildComponent(GameObject& o, const json& c, Location where, Scope& scope) {
    if (!c.is_object()) {
        where.Fail("expected a component object, got " + JsonFieldReader::Describe(c));
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
        where.Fail("a component needs a \"type\" naming its type");
    }
    where.component = type->get<std::string>();
    std::unique_ptr<Component> made = context_.Registry().CreateComponent(where.component);
    if (!made) where.Fail("unknown component type");
    Component* component = o.AddComponent(std::move(made));
    ReadWith(c, {}, where, [&](JsonFieldReader& r) {
        // Read apart from the fields: "enabled" belongs to the component entry, so ReadComponent
        // is told to ignore it. A missing key leaves the component's own default.
        bool enabled = component->Enabled();
        r.Field("enabled", enabled);
        component->SetEnabled(enabled);
    });
    ReadComponent(*component, c, kComponentOwnKeys, where, scope);
}

void SceneBuilder::ReadComponent(Component& component, const json& fields,
                                 std::span<const std::string_view> ignored, const Location& where,
                                 Scope& scope) {
    // Set for as long as Visit runs, since ReadRef and ReadAsset are called from inside it without
    // the scope or the location.
    ReadingFields reading(*this, &scope, where);
    ReadWith(fields, ignored, where, [&](JsonFieldReader& r) {
        component.Visit(r);
        r.CheckUnknownFields();
    });
}

// Every authored value is read by the one field reader, so it is refused in
// the same words wherever it stands; the refusal gets `where` in front.
template <class ReadFn>
void SceneBuilder::ReadWith(const json& j, std::span<const std::string_view> ignored,
                            const Location& where, ReadFn&& read) {
    JsonFieldReader reader(j, *this, ignored);
    // Only FieldReadError gets a place added; a LoadFailure from a file opened during the read
    // already carries its own and passes through.
    try {
        read(reader);
    } catch (const FieldReadError& e) {
        Location at = where;  // copied only for the refusal
        at.field = e.field;
        at.Fail(e.message);
    }
}

// ---- prefab instances ------------------------------------------------------------------

GameObject* SceneBuilder::BuildInstance(const json& j, GameObject* parent,
                                        const std::string& parentPath, int depth, Scope& scope) {
    Location where{scope.file, parentPath};
    if (!j["prefab"].is_string()) {
        where.field = "prefab";
        where.Fail("expected a prefab path, got " + JsonFieldReader::Describe(j["prefab"]));
    }
    // Until the prefab is read, an unnamed instance goes by its file's name.
    const std::string prefabPath = j["prefab"].get<std::string>();
    const std::string stem = fs::path(prefabPath).stem().string();
    where.object =
        JoinPath(parentPath,
                 j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : stem);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!IsOneOf(it.key(), kInstanceKeys)) where.Fail("unknown key \"" + it.key() + "\"");
    }
    if (depth > SceneLoader::kMaxObjectDepth) where.Fail(TooDeep());
    // A template this engine has is copied, as it stands; with none yet, the
    // process's recipe of the file, when it has one, makes the copy without
    // the template, which nothing may ever ask for.
    const std::string path = loader_.Label(prefabPath);
    GameObject* prefab = context_.Prefabs().Find(path);
    const FileRecipe* recipe = nullptr;
    if (prefab) {
        if (!recording_.empty()) Record(context_.SourcesOf("prefab:" + path));
    } else {
        recipe = StandingRecipe("prefab:" + path);
        if (!recipe) prefab = &LoadTemplate(prefabPath, where);
    }
    // The copy is measured before it is made: a small file could otherwise
    // place a large prefab many times, or a deep one deep down.
    const TreeSize size =
        prefab ? SizeOf(prefab->transform()) : TreeSize{recipe->Objects(), recipe->Depth()};
    // The copy's root stands at `depth` itself, hence the minus one: at depth 3 a prefab of 4
    // levels reaches down to 3 - 1 + 4 = 6.
    if (depth - 1 + size.depth > SceneLoader::kMaxObjectDepth) {
        where.Fail(TooDeep() + " (" + loader_.Label(prefabPath) + " spans " +
                   std::to_string(size.depth) + " levels)");
    }
    // The root of the instance is part of the prefab's count, so it is not added separately as in
    // BuildObject.
    scope.objects += size.objects;
    if (scope.objects > SceneLoader::kMaxObjects) where.Fail(TooMany());
    GameObject* o = nullptr;
    if (prefab) {
        o = CopyDetached(*prefab);
    } else {
        // Building from the recipe can load other prefabs, so this file has to be marked open
        // meanwhile for the cycle check. On the other way LoadTemplate marks it.
        OpenFile open(*this, path, path, where);
        o = &BuildFromRecipe(*recipe, where);
    }
    Adopt(*o, parent, scope);
    // The prefab's root is there now, and its own name replaces the file's in later messages.
    if (!j.contains("name")) where.object = JoinPath(parentPath, o->name);
    ReadProperties(*o, j, where);
    if (auto it = j.find("overrides"); it != j.end()) {
        // Comes after the instance's own properties, so an override of the same root property
        // wins, and before the children the instance adds, which overrides therefore cannot name.
        ApplyOverrides(*o, *it, prefabPath, where, scope);
    }
    BuildChildren(j, *o, where, depth, scope);
    return o;
}

void SceneBuilder::ApplyOverrides(GameObject& root, const json& overrides,
                                  const std::string& prefabPath, const Location& where,
                                  Scope& scope) {
    if (!overrides.is_object()) {
        Location at = where;
        at.field = "overrides";
        at.Fail("expected an object of overrides");
    }
    struct Target {
        GameObject* object;
        Component* component;
        std::string objectPath;
        std::string what;  // a property, or the field of `component`
        const json* value;
    };
    // Every target is found before anything changes, so a renamed child
    // can still be named as the prefab wrote it.
    std::vector<Target> targets;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        Location at = where;
        at.field = "overrides";
        // "Lid/Hinge:Door.Speed" splits into child Lid/Hinge and rest Door.Speed, then into type
        // Door and field Speed. Without a colon the root is meant; without a dot the rest is a
        // property, as in "Lid:active".
        const size_t colon = key.find(':');
        const std::string child = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
        GameObject* target = &root;
        if (!child.empty()) {
            Transform* t = FindBelow(root.transform(), child);
            if (!t) at.Fail("\"" + key + "\": " + prefabPath + " has no child \"" + child + "\"");
            target = &t->gameObject();
        }
        const std::string objectPath = child.empty() ? where.object : where.object + "/" + child;
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            if (!IsOneOf(rest, kProperties)) {
                at.Fail("\"" + key +
                        "\": expected \"TypeName.Field\" or one of name, tag, "
                        "layer, active, position, rotation, scale");
            }
            targets.push_back({target, nullptr, objectPath, rest, &it.value()});
            continue;
        }
        const std::string type = rest.substr(0, dot);
        Component* component = nullptr;
        for (const auto& c : target->Components()) {
            if (c->TypeName() == type) {
                component = c.get();
                break;
            }
        }
        if (!component) {
            Location missing{where.file, objectPath, type};
            missing.Fail("override \"" + key + "\": the object has no such component");
        }
        // Only the first dot splits: in "Door.A.B" the field name is "A.B".
        targets.push_back({target, component, objectPath, rest.substr(dot + 1), &it.value()});
    }
    for (const Target& t : targets) {
        Location at{where.file, t.objectPath};
        // A one-key object lets the ordinary readers check and set the value, with the same
        // messages as in a plain object.
        json fields = json::object();
        fields[t.what] = *t.value;
        if (!t.component) {
            ReadProperties(*t.object, fields, at);
            continue;
        }
        at.component = std::string(t.component->TypeName());
        // Nothing is ignored here, so "Door.enabled" is refused unless the component visits a
        // field of that name. A "ref" starts from the file the override is written in, through its
        // scope, not from inside the prefab.
        ReadComponent(*t.component, fields, {}, at, scope);
    }
}

// ---- references ------------------------------------------------------------------------

void SceneBuilder::ResolveRefs(Scope& scope) {
    for (Scope::PendingRef& p : scope.refs) {
        const std::string path = p.value["ref"].get<std::string>();
        GameObject* target = scope.Find(path);
        if (!target) p.where.Fail("no object \"" + path + "\" in this file");
        p.ref->Reset(Pick(*target, p.value, p.kind, p.where));
    }
    // The pointers in the queue have done their work; a second call would find nothing to set.
    scope.refs.clear();
}

}  // namespace eng
