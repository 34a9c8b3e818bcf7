#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/SceneContext.h"

namespace eng {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A refusal, already worded in full; thrown inside the builder only.
struct LoadFailure {
    std::string message;
};

// Where in a file something was authored, for messages.
struct Location {
    Location() = default;
    explicit Location(std::string inFile, std::string inObject = {}, std::string inComponent = {})
        : file(std::move(inFile)), object(std::move(inObject)), component(std::move(inComponent)) {}

    std::string file;
    std::string object;
    std::string component;
    std::string field;

    std::string Text() const {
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
    [[noreturn]] void Fail(const std::string& what) const {
        throw LoadFailure{Text() + ": " + what};
    }
};

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                   "rotation", "scale", "components", "children"};
const char* const kInstanceKeys[] = {"prefab",   "name",     "tag",   "layer",     "active",
                                     "position", "rotation", "scale", "overrides", "children"};
const char* const kProperties[] = {"name",     "tag",      "layer", "active",
                                   "position", "rotation", "scale"};

template <size_t N>
bool IsOneOf(const std::string& key, const char* const (&list)[N]) {
    return std::find_if(std::begin(list), std::end(list),
                        [&](const char* k) { return key == k; }) != std::end(list);
}

// One file's objects while it is built: the top-level objects that "ref"
// paths start from, and the references waiting for the whole file.
struct Scope {
    std::string file;
    std::vector<GameObject*> tops;
    struct PendingRef {
        Location where;
        json value;
        RefBase* ref;
        RefKind kind;
    };
    std::vector<PendingRef> refs;
};

class Builder final : public RefSink {
  public:
    Builder(Engine& engine, const SceneLoader& loader)
        : engine_(engine), context_(SceneContext::Of(engine)), loader_(loader) {}

    // A scene: its roots, detached. Throws LoadFailure after discarding them.
    std::vector<GameObject*> BuildFile(const json& file, const std::string& label) {
        Scope scope;
        scope.file = label;
        try {
            for (const json& top : CheckFile(file, label)) BuildObject(top, nullptr, "", scope);
            ResolveRefs(scope);
        } catch (...) {
            Discard(scope);
            throw;
        }
        return scope.tops;
    }

    GameObject& LoadTemplate(const std::string& authoredPath, const Location& from) {
        // One key per file however it is written ("./prefabs/a.json").
        const std::string path = loader_.Label(authoredPath);
        if (GameObject* cached = context_.Prefabs().Find(path)) return *cached;
        const std::string label = loader_.Label(path);
        Enter(path, label, from);
        Scope scope;
        scope.file = label;
        try {
            const json& file = Read(path, label);
            const json& objects = CheckFile(file, label);
            if (objects.size() != 1) {
                Location{label}.Fail("a prefab has exactly one top-level object, this one has " +
                                     std::to_string(objects.size()));
            }
            BuildObject(objects[0], nullptr, "", scope);
            ResolveRefs(scope);
        } catch (LoadFailure& failure) {
            Discard(scope);
            stack_.pop_back();
            throw LoadFailure{failure.message + Via(from)};
        } catch (...) {
            Discard(scope);
            stack_.pop_back();
            throw;
        }
        stack_.pop_back();
        GameObject& root = *scope.tops.front();
        engine_.MarkTemplate(root);
        context_.Prefabs().Add(path, root);
        return root;
    }

    std::shared_ptr<DataAsset> LoadAsset(const std::string& authoredPath, const Location& from) {
        const std::string path = loader_.Label(authoredPath);
        if (auto cached = context_.Assets().Find(path)) return cached;
        const std::string label = loader_.Label(path);
        Enter(path, label, from);
        std::shared_ptr<DataAsset> asset;
        try {
            const json& file = Read(path, label);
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
            Scope* outer = scope_;
            scope_ = nullptr;  // an asset is not part of any object tree
            Location saved = std::exchange(location_, where);
            try {
                ReadFields(file, {"type"}, where, [&](FieldVisitor& v) { asset->Visit(v); });
            } catch (...) {
                scope_ = outer;
                location_ = saved;
                throw;
            }
            scope_ = outer;
            location_ = saved;
            asset->OnLoaded();
        } catch (LoadFailure& failure) {
            stack_.pop_back();
            throw LoadFailure{failure.message + Via(from)};
        } catch (...) {
            stack_.pop_back();
            throw;
        }
        stack_.pop_back();
        context_.Assets().Add(path, asset);
        return asset;
    }

    // ---- RefSink -------------------------------------------------------------
    void ReadRef(const std::string& field, const json& value, RefBase& ref,
                 const RefKind& kind) override {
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
            scope_->refs.push_back({where, value, &ref, kind});
            return;
        }
        if (!value["prefab"].is_string()) where.Fail("expected a path string in \"prefab\"");
        GameObject& root = LoadTemplate(value["prefab"].get<std::string>(), where);
        ref.Reset(Pick(root, value, kind, where));
    }

    void ReadAsset(const std::string& field, const json& value, AssetRefBase& ref) override {
        Location where = location_;
        where.field = field;
        if (value.size() != 1 || !value["asset"].is_string()) {
            where.Fail("expected {\"asset\": \"path.json\"}, got " +
                       JsonFieldReader::Describe(value));
        }
        const std::string path = value["asset"].get<std::string>();
        std::shared_ptr<DataAsset> asset = LoadAsset(path, where);
        if (!ref.Accepts(*asset)) {
            where.Fail("the asset " + path + " is a " + std::string(asset->TypeName()) +
                       ", which this field does not take");
        }
        ref.SetAsset(std::move(asset));
    }

  private:
    std::string Via(const Location& from) const {
        return from.file.empty() ? std::string() : " (from " + from.Text() + ")";
    }

    void Enter(const std::string& path, const std::string& label, const Location& from) {
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
            std::string chain;
            for (const std::string& p : stack_) chain += loader_.Label(p) + " -> ";
            from.Fail("prefab cycle: " + chain + label);
        }
        stack_.push_back(path);
    }

    const json& Read(const std::string& path, const std::string& label) {
        auto it = parsed_.find(path);
        if (it != parsed_.end()) return it->second;
        const std::string file = loader_.ResolvePath(path);
        std::ifstream in(file, std::ios::binary);
        if (!in || fs::is_directory(file)) {
            throw LoadFailure{label + ": cannot read the file"};
        }
        std::stringstream text;
        text << in.rdbuf();
        json parsedFile = json::parse(text.str(), nullptr, false);
        if (parsedFile.is_discarded()) {
            // Parse again for the parser's own account of where it went wrong.
            std::string detail;
            try {
                json again = json::parse(text.str());
            } catch (const json::parse_error& e) {
                detail = e.what();
            }
            throw LoadFailure{label + ": bad JSON: " + detail};
        }
        return parsed_.emplace(path, std::move(parsedFile)).first->second;
    }

    static const json& CheckFile(const json& file, const std::string& label) {
        Location where{label};
        if (!file.is_object()) where.Fail("expected {\"name\": …, \"objects\": […]}");
        for (auto it = file.begin(); it != file.end(); ++it) {
            if (it.key() != "name" && it.key() != "objects") {
                where.Fail("unknown key \"" + it.key() + "\"");
            }
        }
        static const json kEmpty = json::array();
        auto objects = file.find("objects");
        if (objects == file.end()) return kEmpty;
        if (!objects->is_array()) where.Fail("expected \"objects\" to be an array");
        return *objects;
    }

    void Discard(Scope& scope) {
        for (GameObject* o : scope.tops) engine_.DiscardDetached(*o);
        scope.tops.clear();
    }

    // ---- objects ---------------------------------------------------------------

    GameObject* BuildObject(const json& j, GameObject* parent, const std::string& parentPath,
                            Scope& scope) {
        Location where{scope.file, parentPath.empty() ? "" : parentPath + "/?"};
        if (!j.is_object()) where.Fail("expected an object, got " + JsonFieldReader::Describe(j));
        if (j.contains("prefab")) return BuildInstance(j, parent, parentPath, scope);

        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) where.Fail("expected \"name\" to be a string");
            name = it->get<std::string>();
        }
        where.object = JoinPath(parentPath, name);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!IsOneOf(it.key(), kObjectKeys)) where.Fail("unknown key \"" + it.key() + "\"");
        }
        GameObject* o = Create(name, parent, scope);
        for (const char* key : kProperties) {
            if (auto it = j.find(key); it != j.end()) SetProperty(*o, key, *it, where);
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) where.Fail("expected \"components\" to be an array");
            for (const json& c : *it) BuildComponent(*o, c, where, scope);
        }
        BuildChildren(j, *o, where, scope);
        return o;
    }

    GameObject* Create(const std::string& name, GameObject* parent, Scope& scope) {
        GameObject* o = engine_.CreateDetached(name);
        if (parent) {
            o->transform().SetParent(&parent->transform(), false);
        } else {
            scope.tops.push_back(o);  // from here on discarded with the scope on failure
        }
        return o;
    }

    void Adopt(GameObject& o, GameObject* parent, Scope& scope) {
        if (parent) {
            o.transform().SetParent(&parent->transform(), false);
        } else {
            scope.tops.push_back(&o);
        }
    }

    void BuildChildren(const json& j, GameObject& o, const Location& where, Scope& scope) {
        auto it = j.find("children");
        if (it == j.end()) return;
        if (!it->is_array()) where.Fail("expected \"children\" to be an array");
        for (const json& child : *it) BuildObject(child, &o, where.object, scope);
    }

    static Vec3 ReadVec3(const json& v, Location where, const char* key) {
        where.field = key;
        if (!v.is_array() || v.size() != 3 ||
            !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            where.Fail("expected an array of 3 numbers, got " + JsonFieldReader::Describe(v));
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    static void SetProperty(GameObject& o, const std::string& key, const json& v, Location where) {
        where.field = key;
        const std::string got = JsonFieldReader::Describe(v);
        if (key == "name") {
            if (!v.is_string()) where.Fail("expected a string, got " + got);
            o.name = v.get<std::string>();
        } else if (key == "tag") {
            if (!v.is_string()) where.Fail("expected a string, got " + got);
            o.tag = v.get<std::string>();
        } else if (key == "layer") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31) {
                where.Fail("expected a layer number from 0 to 31, got " + got);
            }
            o.layer = v.get<int>();
        } else if (key == "active") {
            if (!v.is_boolean()) where.Fail("expected true or false, got " + got);
            o.SetActive(v.get<bool>());
        } else if (key == "position") {
            o.transform().SetLocalPosition(ReadVec3(v, where, "position"));
        } else if (key == "rotation") {
            o.transform().SetLocalEulerAngles(ReadVec3(v, where, "rotation"));
        } else if (key == "scale") {
            o.transform().SetLocalScale(ReadVec3(v, where, "scale"));
        }
    }

    void BuildComponent(GameObject& o, const json& c, Location where, Scope& scope) {
        if (!c.is_object())
            where.Fail("expected a component object, got " + JsonFieldReader::Describe(c));
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            where.Fail("a component needs a \"type\" naming its type");
        }
        where.component = type->get<std::string>();
        std::unique_ptr<Component> made = context_.Registry().CreateComponent(where.component);
        if (!made) where.Fail("unknown component type");
        Component* component = o.AddComponent(std::move(made));
        if (auto enabled = c.find("enabled"); enabled != c.end()) {
            if (!enabled->is_boolean()) {
                where.field = "enabled";
                where.Fail("expected true or false, got " + JsonFieldReader::Describe(*enabled));
            }
            component->SetEnabled(enabled->get<bool>());
        }
        ReadComponent(*component, c, {"type", "enabled"}, where, scope);
    }

    void ReadComponent(Component& component, const json& fields, std::vector<std::string> ignored,
                       const Location& where, Scope& scope) {
        Scope* outer = std::exchange(scope_, &scope);
        Location saved = std::exchange(location_, where);
        try {
            ReadFields(fields, std::move(ignored), where,
                       [&](FieldVisitor& v) { component.Visit(v); });
        } catch (...) {
            scope_ = outer;
            location_ = saved;
            throw;
        }
        scope_ = outer;
        location_ = saved;
    }

    template <class VisitFn>
    void ReadFields(const json& fields, std::vector<std::string> ignored, Location where,
                    VisitFn&& visit) {
        JsonFieldReader reader(fields, *this, std::move(ignored));
        try {
            visit(reader);
            reader.CheckUnknownFields();
        } catch (const FieldReadError& e) {
            where.field = e.field;
            where.Fail(e.message);
        }
    }

    // ---- prefab instances ---------------------------------------------------------

    GameObject* BuildInstance(const json& j, GameObject* parent, const std::string& parentPath,
                              Scope& scope) {
        Location where{scope.file, parentPath};
        if (!j["prefab"].is_string()) {
            where.field = "prefab";
            where.Fail("expected a prefab path, got " + JsonFieldReader::Describe(j["prefab"]));
        }
        // Until the prefab is read, an unnamed instance goes by its file's name.
        const std::string prefabPath = j["prefab"].get<std::string>();
        const std::string stem = fs::path(prefabPath).stem().string();
        where.object = JoinPath(parentPath, j.contains("name") && j["name"].is_string()
                                                ? j["name"].get<std::string>()
                                                : stem);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!IsOneOf(it.key(), kInstanceKeys)) where.Fail("unknown key \"" + it.key() + "\"");
        }
        GameObject& prefab = LoadTemplate(prefabPath, where);
        GameObject* o = CopyDetached(prefab);
        Adopt(*o, parent, scope);
        if (!j.contains("name")) where.object = JoinPath(parentPath, prefab.name);
        for (const char* key : kProperties) {
            if (auto it = j.find(key); it != j.end()) SetProperty(*o, key, *it, where);
        }
        if (auto it = j.find("overrides"); it != j.end()) {
            ApplyOverrides(*o, *it, prefabPath, where, scope);
        }
        BuildChildren(j, *o, where, scope);
        return o;
    }

    void ApplyOverrides(GameObject& root, const json& overrides, const std::string& prefabPath,
                        Location where, Scope& scope) {
        if (!overrides.is_object()) {
            where.field = "overrides";
            where.Fail("expected an object of overrides");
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
            const size_t colon = key.find(':');
            const std::string child = colon == std::string::npos ? "" : key.substr(0, colon);
            const std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
            GameObject* target = &root;
            if (!child.empty()) {
                Transform* t = root.transform().Find(child);
                if (!t)
                    at.Fail("\"" + key + "\": " + prefabPath + " has no child \"" + child + "\"");
                target = &t->gameObject();
            }
            const std::string objectPath =
                child.empty() ? where.object : where.object + "/" + child;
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
            targets.push_back({target, component, objectPath, rest.substr(dot + 1), &it.value()});
        }
        for (const Target& t : targets) {
            Location at{where.file, t.objectPath};
            if (!t.component) {
                SetProperty(*t.object, t.what, *t.value, at);
                continue;
            }
            at.component = std::string(t.component->TypeName());
            json fields = json::object();
            fields[t.what] = *t.value;
            ReadComponent(*t.component, fields, {}, at, scope);
        }
    }

    // ---- references ------------------------------------------------------------------

    static Object* Pick(GameObject& object, const json& value, const RefKind& kind,
                        const Location& where) {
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

    static GameObject* FindInScope(const Scope& scope, const std::string& path) {
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* top : scope.tops) {
            if (top->name != head) continue;
            if (slash == std::string::npos) return top;
            if (Transform* t = top->transform().Find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    }

    void ResolveRefs(Scope& scope) {
        for (Scope::PendingRef& p : scope.refs) {
            const std::string path = p.value["ref"].get<std::string>();
            GameObject* target = FindInScope(scope, path);
            if (!target) p.where.Fail("no object \"" + path + "\" in this file");
            p.ref->Reset(Pick(*target, p.value, p.kind, p.where));
        }
        scope.refs.clear();
    }

    Engine& engine_;
    SceneContext& context_;
    const SceneLoader& loader_;
    std::vector<std::string> stack_;  // files being loaded, for cycles
    std::map<std::string, json> parsed_;
    Scope* scope_ = nullptr;  // where "ref" values of the fields being read go
    Location location_;       // the component being read
};

}  // namespace

std::string SceneLoader::ResolvePath(std::string_view path) const {
    fs::path p{std::string(path)};
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(SceneContext::Of(engine_).AssetsRoot()) / p).lexically_normal().string();
}

std::string SceneLoader::Label(std::string_view path) const {
    fs::path p{std::string(path)};
    if (!p.is_absolute()) return p.lexically_normal().generic_string();
    const fs::path root = fs::path(SceneContext::Of(engine_).AssetsRoot()).lexically_normal();
    const fs::path rel = p.lexically_normal().lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return p.generic_string();
}

LoadResult SceneLoader::BuildSceneJson(const json& scene, std::string_view label) {
    Builder builder(engine_, *this);
    LoadResult result;
    try {
        result.roots = builder.BuildFile(scene, std::string(label));
    } catch (const LoadFailure& failure) {
        result.error = failure.message;
    } catch (const std::exception& e) {
        result.error = std::string(label) + ": " + e.what();
    }
    return result;
}

LoadResult SceneLoader::BuildScene(std::string_view path) {
    const std::string file = ResolvePath(path);
    const std::string label = Label(path);
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::is_directory(file)) return LoadResult::Failure(label + ": cannot read the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        const json scene = json::parse(text.str());
        return BuildSceneJson(scene, label);
    } catch (const json::parse_error& e) {
        return LoadResult::Failure(label + ": bad JSON: " + e.what());
    }
}

LoadResult SceneLoader::LoadScene(std::string_view path, int scene) {
    LoadResult result = BuildScene(path);
    if (result) engine_.MakeLive(std::span<GameObject* const>(result.roots), scene);
    return result;
}

LoadResult SceneLoader::LoadPrefab(std::string_view path) {
    Builder builder(engine_, *this);
    LoadResult result;
    try {
        result.roots.push_back(&builder.LoadTemplate(std::string(path), Location{}));
    } catch (const LoadFailure& failure) {
        result.error = failure.message;
    } catch (const std::exception& e) {
        result.error = Label(path) + ": " + e.what();
    }
    return result;
}

LoadResult SceneLoader::LoadAsset(std::string_view path) {
    Builder builder(engine_, *this);
    LoadResult result;
    try {
        result.asset = builder.LoadAsset(std::string(path), Location{});
    } catch (const LoadFailure& failure) {
        result.error = failure.message;
    } catch (const std::exception& e) {
        result.error = Label(path) + ": " + e.what();
    }
    return result;
}

}  // namespace eng
