/*
 * Writes a built prefab tree down as plain data and makes it again in another engine. Take numbers
 * the objects parents first, captures each component's values and swaps pointers to objects and
 * assets for numbers and paths. Build makes the objects in the same order, then fills in the
 * fields, turning numbers and paths back into pointers. References into other templates rely on
 * Walk giving the same order in Take and in Build. A shelf shared by the process and guarded by a
 * mutex holds the recipes between engines.
 */
#include "engine/scene/PrefabRecipe.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

namespace {

// The objects of a tree in the recipe's order: parents before children.
void Walk(GameObject& o, int parent, std::vector<std::pair<GameObject*, int>>& out) {
    // The number is taken before the object is added, so it is the object's own index. A with
    // children B and C, and D under B, comes out as A 0, B 1, D 2, C 3, with parents -1, 0, 1, 0.
    const int self = static_cast<int>(out.size());
    out.emplace_back(&o, parent);
    for (Transform* child : o.transform().Children()) Walk(child->gameObject(), self, out);
}

// The place counts the transform too, since it is one of the components; -1 means the list does
// not hold it.
int PlaceOf(const std::vector<std::unique_ptr<Component>>& components, const Object* c) {
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == c) return static_cast<int>(i);
    }
    return -1;
}

// Recipes of the process. A key's entry is replaced whole when its files
// change; the recipes themselves never change.
struct Shelf {
    struct Entry {
        // Can be true while recipe is null: the files were built once, or Take refused the tree.
        bool built = false;
        std::shared_ptr<const PrefabRecipe> recipe;
    };
    std::mutex mutex;
    std::map<std::pair<std::string, uint64_t>, Entry> entries;

    static Shelf& Process() {
        static Shelf shelf;
        return shelf;
    }
};

}  // namespace

std::shared_ptr<const PrefabRecipe> PrefabRecipe::Take(
    GameObject& root, const std::function<std::string(const GameObject&)>& templatePath,
    const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources) {
    auto recipe = std::make_shared<PrefabRecipe>();
    std::vector<std::pair<GameObject*, int>> order;
    Walk(root, -1, order);
    // Filled for the whole tree before the fields are read, since a component may refer to an
    // object that comes later in the order.
    std::unordered_map<const Object*, std::pair<int, int>> places;  // object -> node, component
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject& o = *order[i].first;
        places[&o] = {static_cast<int>(i), -1};
        const auto& components = o.Components();
        for (size_t c = 0; c < components.size(); ++c) {
            places[components[c].get()] = {static_cast<int>(i), static_cast<int>(c)};
        }
    }
    // Where an outside reference goes: a template's object, found from its root.
    auto outsideTarget = [&](Object* target, Target& out) {
        GameObject* object = dynamic_cast<GameObject*>(target);
        const Component* component = nullptr;
        if (!object) {
            component = dynamic_cast<Component*>(target);
            if (!component) return false;
            object = &component->gameObject();
        }
        Transform* top = &object->transform();
        while (top->Parent()) top = top->Parent();
        GameObject& templateRoot = top->gameObject();
        out.prefab = templatePath(templateRoot);
        if (out.prefab.empty()) return false;
        std::vector<std::pair<GameObject*, int>> theirs;
        Walk(templateRoot, -1, theirs);
        for (size_t i = 0; i < theirs.size(); ++i) {
            if (theirs[i].first != object) continue;
            out.node = static_cast<int>(i);
            out.component = component ? PlaceOf(object->Components(), component) : -1;
            return !component || out.component >= 0;
        }
        return false;
    };

    recipe->nodes_.reserve(order.size());
    for (const auto& [object, parent] : order) {
        Node node;
        node.parent = parent;
        node.name = object->name;
        node.tag = object->tag;
        node.layer = object->Layer();
        node.active = object->ActiveSelf();
        const Transform& t = object->transform();
        node.position = t.LocalPosition();
        node.rotation = t.LocalRotation();
        node.scale = t.LocalScale();
        if (parent >= 0) {
            int depth = 1;
            // Parents are already in nodes_, so the walk up counts levels: a grandchild of the
            // root starts at 1, adds one for its parent and one for the root, and gives 3.
            for (int p = parent; p >= 0; p = recipe->nodes_[p].parent) ++depth;
            recipe->depth_ = std::max(recipe->depth_, depth);
        }
        for (const auto& c : object->Components()) {
            // Left out of the parts because the node holds its placement, yet still counted in a
            // Target's component place.
            if (c.get() == &t) continue;
            Part part;
            part.type = std::string(c->TypeName());
            part.enabled = c->Enabled();
            // The refs and assets below point into these values by index, so Visit has to name the
            // same fields in the same order when Build applies them.
            FieldCopier::Capture([&](FieldVisitor& v) { c->Visit(v); }, part.values);
            for (size_t i = 0; i < part.values.size(); ++i) {
                FieldCopier::Value& value = part.values[i];
                if (auto* target = std::get_if<Object*>(&value)) {
                    // A null reference stays as it is: it needs no entry, and Build copies it as
                    // null.
                    if (!*target) continue;
                    Target where;
                    if (auto it = places.find(*target); it != places.end()) {
                        where.node = it->second.first;
                        where.component = it->second.second;
                    } else if (!outsideTarget(*target, where)) {
                        // One reference that cannot be written down gives up the whole recipe; the
                        // caller then goes on without one.
                        return nullptr;
                    }
                    part.refs.emplace_back(i, std::move(where));
                    *target = nullptr;
                } else if (auto* asset = std::get_if<std::shared_ptr<DataAsset>>(&value)) {
                    if (!*asset) continue;
                    if ((*asset)->Path().empty() || !assetLoaded(**asset)) return nullptr;
                    part.assets.emplace_back(i, (*asset)->Path());
                    // Lets go of the asset, so that the recipe does not keep it alive; Build puts
                    // the loaded one back by path.
                    asset->reset();
                }
            }
            node.parts.push_back(std::move(part));
        }
        recipe->nodes_.push_back(std::move(node));
    }
    // Each file once, in the order first read.
    for (const Source& s : sources) {
        const bool seen = std::any_of(recipe->sources_.begin(), recipe->sources_.end(),
                                      [&](const Source& x) { return x.file == s.file; });
        if (!seen) recipe->sources_.push_back(s);
    }
    return recipe;
}

GameObject& PrefabRecipe::Build(Engine& engine, const TypeRegistry& registry,
                                const Outside& outside) const {
    std::vector<GameObject*> made;
    made.reserve(nodes_.size());
    // Discards the half-made tree when anything below throws. Dropping the root is enough, as each
    // later object is put under its parent before it joins the list.
    struct Discard {
        Engine& engine;
        std::vector<GameObject*>& made;
        bool keep = false;
        ~Discard() {
            if (!keep && !made.empty()) engine.DiscardDetached(*made.front());
        }
    } discard{engine, made};

    for (const Node& node : nodes_) {
        GameObject* o = engine.CreateDetached(node.name);
        if (node.parent >= 0) o->transform().SetParent(&made[node.parent]->transform(), false);
        made.push_back(o);
        o->tag = node.tag;
        o->SetLayer(node.layer);
        Transform& t = o->transform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        if (!node.active) o->SetActive(false);
        for (const Part& part : node.parts) {
            // The registry made these types when the recipe was taken.
            std::unique_ptr<Component> component = registry.CreateComponent(part.type);
            if (!component)
                throw std::runtime_error("component type \"" + part.type + "\" is not registered");
            Component* added = o->AddComponent(std::move(component));
            added->SetEnabled(part.enabled);  // detached: no callbacks yet
        }
    }
    // Fields once every object exists, so that references to later objects land.
    FieldCopier::Values values;
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const auto& components = made[n]->Components();
        for (size_t p = 0; p < nodes_[n].parts.size(); ++p) {
            const Part& part = nodes_[n].parts[p];
            // The transform sits at place 0 and has no part, so part 0 belongs to component 1.
            Component& component = *components[p + 1];
            const FieldCopier::Values* from = &part.values;
            if (!part.refs.empty() || !part.assets.empty()) {
                // The recipe is shared and const, so pointers are filled into a copy; parts
                // without any are applied straight from the recipe.
                values = part.values;
                for (const auto& [i, target] : part.refs) {
                    GameObject* object = nullptr;
                    if (target.prefab.empty()) {
                        object = made[target.node];
                    } else {
                        GameObject& root = outside.prefab(target.prefab);
                        object = &root;
                        // Number 0 is the root itself; any other is found by walking the template
                        // as Take did.
                        if (target.node > 0) {
                            std::vector<std::pair<GameObject*, int>> theirs;
                            Walk(root, -1, theirs);
                            object = theirs.at(target.node).first;
                        }
                    }
                    // This place counts the transform, so it needs no shift by one; -1 means the
                    // object itself.
                    values[i] = target.component < 0
                                    ? static_cast<Object*>(object)
                                    : object->Components().at(target.component).get();
                }
                for (const auto& [i, path] : part.assets) values[i] = outside.asset(path);
                from = &values;
            }
            // References already lead to their final objects, hence the mapping that returns its
            // argument. A failed copy is logged and the tree is still handed out.
            if (!FieldCopier::Apply([&](FieldVisitor& v) { component.Visit(v); }, *from,
                                    [](Object* o) { return o; })) {
                Log::Error("the fields of \"" + part.type + "\" on \"" + made[n]->name +
                           "\" did not copy cleanly from the prefab's recipe");
            }
        }
    }
    discard.keep = true;
    return *made.front();
}

bool PrefabRecipe::Registered(const TypeRegistry& registry) const {
    for (const Node& node : nodes_) {
        for (const Part& part : node.parts) {
            if (!registry.HasComponent(part.type)) return false;
        }
    }
    return true;
}

// Null both for an unknown key and for one built but not written down. Whether the files still
// match is left to the caller.
std::shared_ptr<const PrefabRecipe> PrefabRecipe::Find(const std::string& key,
                                                       const TypeRegistry& registry) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    auto it = shelf.entries.find({key, registry.Serial()});
    return it == shelf.entries.end() ? nullptr : it->second.recipe;
}

bool PrefabRecipe::BuiltBefore(const std::string& key, const TypeRegistry& registry) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    // Reads and sets the mark under one lock: the first call for a key and registry adds the entry
    // and returns false, later ones return true.
    return std::exchange(shelf.entries[{key, registry.Serial()}].built, true);
}

void PrefabRecipe::Keep(const std::string& key, const TypeRegistry& registry,
                        std::shared_ptr<const PrefabRecipe> recipe) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    Shelf::Entry& entry = shelf.entries[{key, registry.Serial()}];
    entry.built = true;
    // Holders of the former recipe keep it alive through their own pointer.
    entry.recipe = std::move(recipe);
}

}  // namespace eng
