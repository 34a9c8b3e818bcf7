/*
 * Turns a finished object tree or data asset into a recipe from which fresh copies can be built.
 * Taking one captures the fields through FieldCopier and replaces live object and asset pointers
 * with places and paths; building creates the objects and then patches live pointers back in at
 * the same positions. If a reference cannot be expressed that way, taking gives null and there is
 * no recipe. Finished recipes sit on a process-wide shelf under a mutex, keyed by a string and the
 * registry's serial.
 */
#include "engine/scene/FileRecipe.h"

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
    // The index is taken before the children are walked, so a parent's number is always lower than
    // its children's. A root with children A and C, where A has a child B, gives root -1, A 0, B
    // 1, C 0 as parents. References store these numbers, so changing the order would redirect
    // them.
    const int self = static_cast<int>(out.size());
    out.emplace_back(&o, parent);
    for (Transform* child : o.transform().Children()) Walk(child->gameObject(), self, out);
}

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
        // Set without a recipe when a key has been built but nothing was kept for it.
        bool built = false;
        std::shared_ptr<const FileRecipe> recipe;
    };
    // Guards the entries only; a recipe is const and shared, so it is used after the lock is
    // released.
    std::mutex mutex;
    std::map<std::pair<std::string, uint64_t>, Entry> entries;

    static Shelf& Process() {
        // A function-local static is initialised once, even if several threads arrive together.
        static Shelf shelf;
        return shelf;
    }
};

}  // namespace

// Captures one part and strips its live pointers, noting where each one stood. On false the part
// is left half processed, and the callers drop the whole recipe.
bool FileRecipe::TakePart(Part& part, const std::function<void(FieldVisitor&)>& visit,
                          const std::function<bool(Object*, Target&)>& place,
                          const std::function<bool(const DataAsset&)>& assetLoaded) {
    FieldCopier::Capture(visit, part.values);
    for (size_t i = 0; i < part.values.size(); ++i) {
        FieldCopier::Value& value = part.values[i];
        if (auto* target = std::get_if<Object*>(&value)) {
            // A null reference needs no patch, as the stored null is written back as it is.
            if (!*target) continue;
            Target where;
            if (!place(*target, where)) return false;
            // The index is the value's position in the flattened fields, the same number a patch
            // carries. Clearing the pointer afterwards keeps the recipe from pointing into the
            // tree it was taken from.
            part.refs.emplace_back(i, std::move(where));
            *target = nullptr;
        } else if (auto* asset = std::get_if<std::shared_ptr<DataAsset>>(&value)) {
            if (!*asset) continue;
            // An asset without a path, or one that assetLoaded turns down, could not be named for
            // a later build.
            if ((*asset)->Path().empty() || !assetLoaded(**asset)) return false;
            part.assets.emplace_back(i, (*asset)->Path());
            // Lets go of the asset, so that the recipe does not keep it alive.
            asset->reset();
        }
    }
    return true;
}

void FileRecipe::ApplyPart(const Part& part, const std::function<void(FieldVisitor&)>& visit,
                           const std::function<GameObject&(int node)>& local,
                           const Outside& outside, std::vector<FieldCopier::Patch>& patches) {
    // The caller's vector is reused from part to part to save allocations; its old contents mean
    // nothing here.
    patches.clear();
    for (const auto& [i, target] : part.refs) {
        GameObject* object = nullptr;
        // An empty prefab path means the target is in the tree being built.
        if (target.prefab.empty()) {
            object = &local(target.node);
        } else {
            GameObject& root = outside.prefab(target.prefab);
            object = &root;
            // Node 0 is the root itself, so only deeper targets need the walk. It has to number
            // the template just as TemplatePlace did; a number past the end makes at throw.
            if (target.node > 0) {
                std::vector<std::pair<GameObject*, int>> theirs;
                Walk(root, -1, theirs);
                object = theirs.at(target.node).first;
            }
        }
        // Component -1 stands for the object itself. Other numbers index the full component list,
        // transform included, unlike the parts of a node, which leave it out.
        patches.emplace_back(i, target.component < 0
                                    ? static_cast<Object*>(object)
                                    : object->Components().at(target.component).get());
    }
    for (const auto& [i, path] : part.assets) patches.emplace_back(i, outside.asset(path));
    // References were added before assets, so the positions may be out of order, such as 2, 9, 5.
    // Apply reads patches with a single forward cursor and needs 2, 5, 9.
    std::sort(
        patches.begin(), patches.end(),
        [](const FieldCopier::Patch& a, const FieldCopier::Patch& b) { return a.first < b.first; });
    // The remap returns its argument because the patches already hold the final objects. A
    // mismatch is logged and does not stop the build.
    if (!FieldCopier::Apply(
            visit, part.values, [](Object* o) { return o; }, patches)) {
        Log::Error("the fields of \"" + part.type +
                   "\" did not copy cleanly from the recipe of their file");
    }
}

namespace {

// Where an outside reference goes: an object of a prefab's template, found
// from the template's root, or a component of one.
bool TemplatePlace(Object* target,
                   const std::function<std::string(const GameObject&)>& templatePath,
                   std::string& prefab, int& node, int& component) {
    GameObject* object = dynamic_cast<GameObject*>(target);
    const Component* part = nullptr;
    if (!object) {
        part = dynamic_cast<Component*>(target);
        if (!part) return false;
        object = &part->gameObject();
    }
    // Climbs to the root, since only a template's root has a path to be found by.
    Transform* top = &object->transform();
    while (top->Parent()) top = top->Parent();
    GameObject& templateRoot = top->gameObject();
    prefab = templatePath(templateRoot);
    if (prefab.empty()) return false;
    std::vector<std::pair<GameObject*, int>> theirs;
    Walk(templateRoot, -1, theirs);
    for (size_t i = 0; i < theirs.size(); ++i) {
        if (theirs[i].first != object) continue;
        node = static_cast<int>(i);
        component = part ? PlaceOf(object->Components(), part) : -1;
        // A plain object is found at once; a component must also have a place in its object's
        // list.
        return !part || component >= 0;
    }
    return false;
}

// Each file once, in the order first read.
FileRecipe::Sources Once(const FileRecipe::Sources& sources) {
    FileRecipe::Sources once;
    for (const FileRecipe::Source& s : sources) {
        // The first entry for a file wins: a, b, a becomes a, b.
        const bool seen = std::any_of(once.begin(), once.end(), [&](const FileRecipe::Source& x) {
            return x.file == s.file;
        });
        if (!seen) once.push_back(s);
    }
    return once;
}

}  // namespace

std::shared_ptr<const FileRecipe> FileRecipe::Take(
    GameObject& root, const std::function<std::string(const GameObject&)>& templatePath,
    const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources) {
    auto recipe = std::make_shared<FileRecipe>();
    std::vector<std::pair<GameObject*, int>> order;
    Walk(root, -1, order);
    std::unordered_map<const Object*, std::pair<int, int>> places;  // object -> node, component
    // Every object and component is numbered before any field is captured, so a reference to a
    // later object resolves within the tree. The second component of the third object is stored as
    // {2, 1}.
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject& o = *order[i].first;
        places[&o] = {static_cast<int>(i), -1};
        const auto& components = o.Components();
        for (size_t c = 0; c < components.size(); ++c) {
            places[components[c].get()] = {static_cast<int>(i), static_cast<int>(c)};
        }
    }
    const auto place = [&](Object* target, Target& where) {
        // The tree itself is tried first and leaves the prefab path empty; anything else has to
        // belong to a template.
        if (auto it = places.find(target); it != places.end()) {
            where.node = it->second.first;
            where.component = it->second.second;
            return true;
        }
        return TemplatePlace(target, templatePath, where.prefab, where.node, where.component);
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
            // Counts the levels from this node up to the root, so a child of the root gives 2.
            // Parents come first in the order, so their nodes are already stored.
            for (int p = parent; p >= 0; p = recipe->nodes_[p].parent) ++depth;
            recipe->depth_ = std::max(recipe->depth_, depth);
        }
        for (const auto& c : object->Components()) {
            // The transform's pose is kept in the node instead, and Build counts on it being left
            // out of the parts.
            if (c.get() == &t) continue;
            Part part;
            part.type = std::string(c->TypeName());
            part.enabled = c->Enabled();
            if (!TakePart(
                    part, [&](FieldVisitor& v) { c->Visit(v); }, place, assetLoaded)) {
                // One reference that cannot be placed gives up the whole recipe, rather than
                // keeping one with a gap.
                return nullptr;
            }
            node.parts.push_back(std::move(part));
        }
        recipe->nodes_.push_back(std::move(node));
    }
    recipe->sources_ = Once(sources);
    return recipe;
}

std::shared_ptr<const FileRecipe> FileRecipe::TakeAsset(
    DataAsset& asset, const std::function<std::string(const GameObject&)>& templatePath,
    const std::function<bool(const DataAsset&)>& assetLoaded, Sources sources) {
    auto recipe = std::make_shared<FileRecipe>();
    recipe->asset_.type = std::string(asset.TypeName());
    // An asset has no tree of its own, so its references can only lead into templates.
    const auto place = [&](Object* target, Target& where) {
        return TemplatePlace(target, templatePath, where.prefab, where.node, where.component);
    };
    if (!TakePart(
            recipe->asset_, [&](FieldVisitor& v) { asset.Visit(v); }, place, assetLoaded)) {
        return nullptr;
    }
    recipe->sources_ = Once(sources);
    return recipe;
}

GameObject& FileRecipe::Build(Engine& engine, const TypeRegistry& registry,
                              const Outside& outside) const {
    std::vector<GameObject*> made;
    made.reserve(nodes_.size());
    // If anything below throws, the destructor discards the unfinished tree from its root. It is
    // declared after made, so it runs while that vector still exists.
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
        // The parent was made earlier in the loop because its number is lower. The local pose is
        // set after this, so it overrides any change parenting makes to it.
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
            std::unique_ptr<Component> component = registry.CreateComponent(part.type);
            if (!component) {
                throw std::runtime_error("component type \"" + part.type + "\" is not registered");
            }
            // Adding parts in recorded order is what lets the second pass find them by index.
            Component* added = o->AddComponent(std::move(component));
            added->SetEnabled(part.enabled);  // detached: no callbacks yet
        }
    }
    // Fields once every object exists, so that references to later objects land.
    const auto local = [&](int node) -> GameObject& { return *made.at(node); };
    std::vector<FieldCopier::Patch> patches;
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const auto& components = made[n]->Components();
        for (size_t p = 0; p < nodes_[n].parts.size(); ++p) {
            // The new object's transform holds place 0 and has no part, so part 0 belongs to
            // component 1.
            Component& component = *components[p + 1];
            ApplyPart(
                nodes_[n].parts[p], [&](FieldVisitor& v) { component.Visit(v); }, local, outside,
                patches);
        }
    }
    // Reached only when every field has been applied; from here the tree is the caller's to use.
    discard.keep = true;
    return *made.front();
}

std::shared_ptr<DataAsset> FileRecipe::BuildAsset(const TypeRegistry& registry,
                                                  const Outside& outside,
                                                  const std::string& path) const {
    std::shared_ptr<DataAsset> asset = registry.CreateAsset(asset_.type);
    if (!asset) throw std::runtime_error("asset type \"" + asset_.type + "\" is not registered");
    asset->SetPath(path);  // before its fields, as the loader sets it
    // TakeAsset accepts only references with a template path, so ApplyPart does not ask for a
    // local object here.
    const auto local = [](int) -> GameObject& {
        throw std::logic_error("an asset has no objects of its own");
    };
    std::vector<FieldCopier::Patch> patches;
    ApplyPart(
        asset_, [&](FieldVisitor& v) { asset->Visit(v); }, local, outside, patches);
    return asset;
}

std::shared_ptr<const FileRecipe> FileRecipe::Find(const std::string& key,
                                                   const TypeRegistry& registry) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    // Null covers both an unknown key and one without a recipe, and looking does not add an entry.
    // The returned pointer keeps the recipe alive even if Keep replaces it meanwhile.
    auto it = shelf.entries.find({key, registry.Serial()});
    return it == shelf.entries.end() ? nullptr : it->second.recipe;
}

bool FileRecipe::BuiltBefore(const std::string& key, const TypeRegistry& registry) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    // Returns the old flag and sets it in one step under the lock, so the first caller for a key
    // gets false and later ones true. The entry is created if it was absent.
    return std::exchange(shelf.entries[{key, registry.Serial()}].built, true);
}

void FileRecipe::Keep(const std::string& key, const TypeRegistry& registry,
                      std::shared_ptr<const FileRecipe> recipe) {
    Shelf& shelf = Shelf::Process();
    std::lock_guard lock(shelf.mutex);
    Shelf::Entry& entry = shelf.entries[{key, registry.Serial()}];
    // Marks the key as built even when BuiltBefore was not called for it.
    entry.built = true;
    entry.recipe = std::move(recipe);
}

}  // namespace eng
