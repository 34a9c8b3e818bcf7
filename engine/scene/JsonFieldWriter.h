#pragma once
// Writes authored fields as JSON through a type's Visit(FieldVisitor&), in
// the same form the scene loader reads: traces dump component state with it,
// and a dumped object can be loaded again.
//
// References are written as paths from the root of the target's hierarchy
// ({"ref": "Shelf/Crate 2"}, with "component" for a component), the root of a
// cached prefab template as {"prefab": path}, assets as {"asset": path}.

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace eng {

class JsonFieldWriter final : public FieldVisitor {
  public:
    // {"type": "TypeName", "Field": value, …}; "enabled": false when disabled.
    static nlohmann::json Write(Component& component);
    static nlohmann::json Write(DataAsset& asset);
    // The whole object in the scene file form, children included.
    static nlohmann::json WriteObject(GameObject& object);
    // A path from the root of the object's hierarchy ("Shelf/Crate 2").
    static std::string PathOf(const GameObject& object);

    explicit JsonFieldWriter(nlohmann::json& out) { frames_.push_back(&out); }

    void Field(std::string_view name, bool& value) override { Put(name, value); }
    void Field(std::string_view name, int& value) override { Put(name, value); }
    void Field(std::string_view name, float& value) override { Put(name, value); }
    void Field(std::string_view name, double& value) override { Put(name, value); }
    void Field(std::string_view name, std::string& value) override { Put(name, value); }
    void Field(std::string_view name, Vec2& value) override { Put(name, {value.x, value.y}); }
    void Field(std::string_view name, Vec3& value) override {
        Put(name, {value.x, value.y, value.z});
    }
    void Field(std::string_view name, Vec4& value) override {
        Put(name, {value.x, value.y, value.z, value.w});
    }
    void Field(std::string_view name, Color& value) override {
        Put(name, {value.r, value.g, value.b, value.a});
    }
    void RefField(std::string_view name, RefBase& ref, const RefKind& kind) override;
    void AssetField(std::string_view name, AssetRefBase& ref) override;
    void ListField(std::string_view name, ListAccess& list) override;
    void RecordField(std::string_view name, RecordAccess& record) override;
    using FieldVisitor::Field;

  private:
    void Put(std::string_view name, nlohmann::json value);

    std::vector<nlohmann::json*> frames_;  // object or array being filled
};

}  // namespace eng
