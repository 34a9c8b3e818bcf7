/*
 * Turns components, data assets and whole object trees into JSON by having each type visit a
 * writer. frames_ is a stack of the containers being filled: field methods hand their value to
 * Put, which stores it in the top one, while ListField and RecordField push a local container, let
 * the elements or fields fill it, pop it and put the result in the one below. The static Write
 * functions start a fresh writer on an object of their own; WriteObject calls itself for the
 * children.
 */
#include "engine/scene/JsonFieldWriter.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneContext.h"

namespace eng {

using nlohmann::json;

// An array takes the value at its end and drops the name; an object takes it under the name, so a
// name visited twice keeps the later value.
void JsonFieldWriter::Put(std::string_view name, json value) {
    json& target = *frames_.back();
    if (target.is_array()) {
        target.push_back(std::move(value));
    } else {
        target[std::string(name)] = std::move(value);
    }
}

std::string JsonFieldWriter::PathOf(const GameObject& object) {
    std::string path = object.name;
    // Climbs to the root and puts each name in front: Bolt in Lid in Box goes from "Bolt" to
    // "Lid/Bolt" to "Box/Lid/Bolt".
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        path = t->gameObject().name + "/" + path;
    }
    return path;
}

void JsonFieldWriter::RefField(std::string_view name, RefBase& ref, const RefKind& kind) {
    Object* target = ref.GetObject();
    if (!target) {
        Put(name, nullptr);
        return;
    }
    auto* component = dynamic_cast<Component*>(target);
    GameObject& object = component ? component->gameObject() : *static_cast<GameObject*>(target);
    json out;
    std::string prefab;
    // Only the root of a template can go out as a prefab; an object further down, or a root the
    // cache does not know, falls back to its path.
    if (object.IsTemplate() && !object.transform().Parent()) {
        prefab = SceneContext::Of(object.engine()).Prefabs().PathOf(object);
    }
    if (!prefab.empty()) {
        out["prefab"] = prefab;
    } else {
        out["ref"] = PathOf(object);
    }
    if (component && kind.isComponent) out["component"] = std::string(component->TypeName());
    Put(name, std::move(out));
}

void JsonFieldWriter::AssetField(std::string_view name, AssetRefBase& ref) {
    const std::shared_ptr<DataAsset>& asset = ref.GetAsset();
    if (!asset) {
        Put(name, nullptr);
    } else if (!asset->Path().empty()) {
        Put(name, {{"asset", asset->Path()}});
    } else {
        Put(name, Write(*asset));  // made in code: its fields are all there is to show
    }
}

void JsonFieldWriter::ListField(std::string_view name, ListAccess& list) {
    json array = json::array();
    frames_.push_back(&array);
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
    // The frame must go before Put, or the array would be added to itself instead of to the
    // container around it.
    frames_.pop_back();
    Put(name, std::move(array));
}

void JsonFieldWriter::RecordField(std::string_view name, RecordAccess& record) {
    json object = json::object();
    frames_.push_back(&object);
    record.VisitFields(*this);
    frames_.pop_back();
    Put(name, std::move(object));
}

json JsonFieldWriter::Write(Component& component) {
    json out = json::object();
    out["type"] = std::string(component.TypeName());
    if (!component.Enabled()) out["enabled"] = false;
    JsonFieldWriter writer(out);
    component.Visit(writer);
    return out;
}

json JsonFieldWriter::Write(DataAsset& asset) {
    json out = json::object();
    out["type"] = std::string(asset.TypeName());
    JsonFieldWriter writer(out);
    asset.Visit(writer);
    return out;
}

json JsonFieldWriter::WriteObject(GameObject& object) {
    const Transform& t = object.transform();
    const Vec3 p = t.LocalPosition();
    const Vec3 r = t.LocalEulerAngles();
    const Vec3 s = t.LocalScale();
    json out = {{"name", object.name},         {"tag", object.tag},
                {"layer", object.Layer()},     {"active", object.ActiveSelf()},
                {"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z}},
                {"scale", {s.x, s.y, s.z}}};
    json components = json::array();
    for (const auto& c : object.Components()) {
        // The transform is written above as position, rotation and scale, so listing it here would
        // store it twice.
        if (c.get() == &object.transform()) continue;
        components.push_back(Write(*c));
    }
    out["components"] = std::move(components);
    json children = json::array();
    for (Transform* child : t.Children()) children.push_back(WriteObject(child->gameObject()));
    out["children"] = std::move(children);
    return out;
}

}  // namespace eng
