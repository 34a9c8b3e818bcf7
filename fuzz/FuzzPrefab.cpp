#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/JsonFieldWriter.h"
#include "engine/scene/SceneLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

namespace {

using nlohmann::json;

// Whether a dumped value holds an object reference somewhere. In an override
// such a path is read in the placing scene, not in the prefab, so it names
// something else there and is left out.
bool HoldsRef(const json& value) {
    if (value.is_object() && value.contains("ref")) return true;
    if (!value.is_structured()) return false;
    for (const json& inner : value) {
        if (HoldsRef(inner)) return true;
    }
    return false;
}

// Every field of the first component of each type, on `o` (addressed as
// `prefix`), set to the value it already has.
void AddFieldOverrides(eng::GameObject& o, const std::string& prefix, json& overrides) {
    for (const auto& c : o.Components()) {
        const std::string type(c->TypeName());
        const json fields = eng::JsonFieldWriter::Write(*c);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // "enabled" belongs to the component entry, not to its fields.
            if (it.key() == "type" || it.key() == "enabled" || HoldsRef(it.value())) continue;
            const std::string key = prefix + type + "." + it.key();
            if (!overrides.contains(key)) overrides[key] = it.value();
        }
    }
}

// Overrides that change nothing, of the root's fields and of each child
// that a path names without doubt, so that every one of them must be taken.
json OverridesOf(eng::GameObject& root) {
    json overrides = json::object();
    AddFieldOverrides(root, "", overrides);
    for (eng::Transform* t : root.transform().Children()) {
        eng::GameObject& child = t->gameObject();
        const std::string& name = child.name;
        if (name.empty() || name.find_first_of("/:") != std::string::npos) continue;
        if (root.transform().Find(name) != t) continue;  // an earlier sibling has the name
        overrides[name + ":active"] = child.ActiveSelf();
        AddFieldOverrides(child, name + ":", overrides);
    }
    return overrides;
}

}  // namespace

// The prefab is placed from a scene twice: as it is, and renamed, moved, with
// a child added and with overrides of its own values. A prefab that loads
// must place both ways; one that is refused refuses the scene.
int FuzzPrefab(const uint8_t* data, size_t size) {
    const std::string file = WriteScratch("prefab.json", data, size).string();
    eng::Engine engine(eng::test::QuietConfig());
    PrepareGameEngine(engine);
    eng::SceneLoader loader(engine);
    json yard = {{"name", "Yard"}, {"objects", json::array({{{"prefab", file}}})}};

    const eng::LoadResult prefab = loader.LoadPrefab(file);
    ExpectNoOutOfMemory(prefab, loader.Label(file));
    if (!prefab) {
        const eng::LoadResult placed = loader.BuildSceneJson(yard, "scenes/Yard.json");
        Expect(!placed, "a scene placing a refused prefab is refused");
        return 0;
    }
    eng::GameObject& root = *prefab.roots.at(0);
    yard["objects"].push_back({{"prefab", file},
                               {"name", "Placed"},
                               {"position", {1, 2, 3}},
                               {"overrides", OverridesOf(root)},
                               {"children", json::array({{{"name", "Extra"}}})}});
    const eng::LoadResult placed = loader.BuildSceneJson(yard, "scenes/Yard.json");
    if (!placed) Fail("a loaded prefab does not place: " + placed.error);
    Expect(placed.roots.size() == 2, "each placement is one top-level object");
    eng::GameObject& second = *placed.roots[1];
    Expect(second.name == "Placed", "the instance's name replaces the root's");
    Expect(second.transform().ChildCount() == root.transform().ChildCount() + 1,
           "the instance's child joins the prefab's");
    for (eng::GameObject* o : placed.roots) engine.DiscardDetached(*o);
    return 0;
}

}  // namespace longbar::fuzz
