/*
 * Keeps named colours and texture placements in two vectors searched front to back, so the first
 * entry wins if a name is repeated. Getters fall back to a default without adding an entry;
 * setters overwrite the match or append one, and raise version_ even when the value is unchanged.
 */
#include "engine/render/Material.h"

namespace eng {

void Material::Visit(FieldVisitor& v) {
    v.Field("shading", shading);
    v.Field("colors", colors_);
    v.Field("textures", textures_);
    // The visitor gets the fields by reference and may have written them, so a visit counts as a
    // change.
    ++version_;
}

const Material::ColorProperty* Material::FindColor(std::string_view name) const {
    for (const auto& c : colors_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const Material::TextureProperty* Material::FindTexture(std::string_view name) const {
    for (const auto& t : textures_) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

Material::TextureProperty& Material::TextureSlot(std::string_view name) {
    for (auto& t : textures_) {
        if (t.name == name) return t;
    }
    // Starting from the getters' defaults means that setting just the offset leaves the scale
    // reading 1, 1. The returned reference lasts only until the next append.
    textures_.push_back({std::string(name), {0, 0}, {1, 1}});
    return textures_.back();
}

bool Material::HasProperty(std::string_view name) const {
    return FindColor(name) != nullptr || FindTexture(name) != nullptr;
}

Color Material::GetColor(std::string_view name) const {
    const ColorProperty* c = FindColor(name);
    return c ? c->value : Color{};
}

void Material::SetColor(std::string_view name, const Color& value) {
    ++version_;
    for (auto& c : colors_) {
        if (c.name == name) {
            c.value = value;
            return;
        }
    }
    colors_.push_back({std::string(name), value});
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
    const TextureProperty* t = FindTexture(name);
    return t ? t->offset : Vec2{0, 0};
}

void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
    ++version_;
    TextureSlot(name).offset = offset;
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    const TextureProperty* t = FindTexture(name);
    return t ? t->scale : Vec2{1, 1};
}

void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
    ++version_;
    TextureSlot(name).scale = scale;
}

std::shared_ptr<Material> Material::Clone() const {
    // Copies version_ too: a clone made at version 5 starts at 5, so equal versions do not imply
    // the same material.
    auto copy = std::make_shared<Material>(*this);
    copy->SetPath(Path().empty() ? std::string("(instance)") : Path() + " (instance)");
    return copy;
}

}  // namespace eng
