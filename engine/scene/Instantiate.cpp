/*
 * Copies an object tree in steps whose order matters. First the objects and components are made
 * detached, and a map is filled from each original to its copy. Then the authored fields are
 * copied, with references looked up in that map. Last the copy gets its parent and world placement
 * and goes live; CopyDetached stops before this step. The other public functions differ only in
 * the placement they pass on and in whether they return the root or a component.
 */
#include "engine/scene/Instantiate.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldCopier.h"
#include "engine/scene/SceneContext.h"

namespace eng {

namespace {

// A lookup that finds nothing in `map` is a normal case: the target lies outside the tree or was
// left out of the copy.
struct TreeCopy {
    GameObject* root = nullptr;
    std::unordered_map<Object*, Object*> map;  // original -> copy, objects and components
};

// Goes depth first, an object before its children, so a parent's copy exists when a child's is
// attached to it. Component fields are not copied here; `pairs` collects the components for
// CopyTree to fill in once the whole tree stands.
GameObject* CopyObjects(Engine& engine, const TypeRegistry& registry, GameObject& original,
                        GameObject* parent, TreeCopy& copy,
                        std::vector<std::pair<Component*, Component*>>& pairs) {
    GameObject* o = engine.CreateDetached(original.name);
    o->tag = original.tag;
    o->SetLayer(original.Layer());
    Transform& from = original.transform();
    Transform& to = o->transform();
    if (parent) to.SetParent(&parent->transform(), false);
    // Written after the parent is set, so these are the final local values whatever SetParent did
    // to them.
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    if (!original.ActiveSelf()) o->SetActive(false);
    copy.map[&original] = o;
    copy.map[&from] = &to;
    for (const auto& c : original.Components()) {
        // The new object already has its own transform, filled and mapped above, so none is
        // created for it.
        if (c.get() == &from) continue;
        std::unique_ptr<Component> made = registry.CreateComponent(c->TypeName());
        if (!made) {
            Log::Error("Instantiate: component type \"" + std::string(c->TypeName()) + "\" on \"" +
                       original.name + "\" is not registered; left out of the copy");
            // Without a map entry, references to this component from inside the tree keep pointing
            // at the original, and InstantiateComponent called on it returns null.
            continue;
        }
        Component* added = o->AddComponent(std::move(made));
        added->SetEnabled(c->Enabled());  // detached: no callbacks yet
        copy.map[c.get()] = added;
        pairs.emplace_back(c.get(), added);
    }
    // Snapshot: the copy may be made inside the original's tree in odd cases.
    const std::vector<Transform*> children = from.Children();
    for (Transform* child : children) {
        if (child->gameObject().IsDestroyed()) continue;
        CopyObjects(engine, registry, child->gameObject(), o, copy, pairs);
    }
    return o;
}

TreeCopy CopyTree(GameObject& original) {
    Engine& engine = original.engine();
    const TypeRegistry& registry = SceneContext::Of(engine).Registry();
    TreeCopy copy;
    std::vector<std::pair<Component*, Component*>> pairs;
    copy.root = CopyObjects(engine, registry, original, nullptr, copy, pairs);
    // Fields after every object exists, so references to later siblings remap.
    const FieldCopier::Remap remap = [&copy](Object* target) {
        auto it = copy.map.find(target);
        return it == copy.map.end() ? target : it->second;
    };
    // A component that fails is logged and the others still get their fields; the copy is returned
    // either way.
    for (auto& [from, to] : pairs) {
        if (!FieldCopier::Copy(*from, *to, remap)) {
            Log::Error("Instantiate: the fields of \"" + std::string(from->TypeName()) +
                       "\" on \"" + from->gameObject().name +
                       "\" did not copy cleanly (its Visit list changed)");
        }
    }
    return copy;
}

// The parent is set before the world position and rotation, which would otherwise shift with the
// change of parent. Going live comes last because it wakes the components, and they should find
// the copy where it belongs.
void Place(GameObject& original, GameObject& copy, Transform* parent, const Vec3* position,
           const Quat* rotation) {
    Engine& engine = original.engine();
    if (parent) copy.transform().SetParent(parent, false);
    if (position) copy.transform().SetPosition(*position);
    if (rotation) copy.transform().SetRotation(*rotation);
    if (!parent) {
        engine.MakeLive(copy);
        return;
    }
    GameObject& host = parent->gameObject();
    if (host.IsTemplate()) {
        engine.MarkTemplate(copy);
    } else if (host.IsLive()) {
        engine.MakeLive(copy);
    }
    // A detached host takes the copy live with it.
}

GameObject* InstantiateAt(GameObject& original, Transform* parent, const Vec3* position,
                          const Quat* rotation) {
    TreeCopy copy = CopyTree(original);
    Place(original, *copy.root, parent, position, rotation);
    return copy.root;
}

Component* InstantiateComponentAt(Component& original, Transform* parent, const Vec3* position,
                                  const Quat* rotation) {
    TreeCopy copy = CopyTree(original.gameObject());
    auto it = copy.map.find(&original);
    // The cast holds because CopyObjects maps a component only to a component.
    Component* match = it == copy.map.end() ? nullptr : static_cast<Component*>(it->second);
    Place(original.gameObject(), *copy.root, parent, position, rotation);
    return match;
}

}  // namespace

GameObject* CopyDetached(GameObject& original) {
    return CopyTree(original).root;
}

GameObject* Instantiate(GameObject& original, Transform* parent) {
    return InstantiateAt(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    // Only position and rotation are replaced; the scale stays the original's local one, so a
    // scaled parent also scales the copy.
    return InstantiateAt(original, parent, &position, &rotation);
}

Component* InstantiateComponent(Component& original, Transform* parent) {
    return InstantiateComponentAt(original, parent, nullptr, nullptr);
}

Component* InstantiateComponent(Component& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    return InstantiateComponentAt(original, parent, &position, &rotation);
}

}  // namespace eng
