#pragma once
// A material: a shading kind plus named colour and texture properties
// ("_Color", "_TintColor", "_MainTex" offset and scale, sky colours).
//
// A material is a data asset that many renderers share; writing to a shared
// material changes every renderer that uses it. Renderer::GetMaterial() makes
// a renderer's own copy on first use, so per-object effects (one block's
// flash, one band's scrolling texture) stay local.
//
// Authored as
//   {"shading": "Stripes",
//    "colors": [{"name": "_Color", "value": [1, 0.5, 0, 1]}],
//    "textures": [{"name": "_MainTex", "offset": [0, 0], "scale": [1, 4]}]}

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace eng {

class Material final : public DataAsset {
  public:
    struct ColorProperty {
        std::string name;
        Color value;
        void Visit(FieldVisitor& v) {
            v.Field("name", name);
            v.Field("value", value);
        }
    };
    struct TextureProperty {
        std::string name;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
        void Visit(FieldVisitor& v) {
            v.Field("name", name);
            v.Field("offset", offset);
            v.Field("scale", scale);
        }
    };

    // How the surface is shaded: the name of a kind the drawing code knows
    // (gl/ShadingRegistry.h), one of the engine's ("Lit", the default,
    // "Unlit", "AdditiveGlow", "Stripes", "Checker", "AnimatedNoise",
    // "RainbowScroll") or one a game registers. Absent in a file: "Lit".
    std::string shading = "Lit";

    Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string_view TypeName() const override { return "Material"; }
    void Visit(FieldVisitor& v) override;

    // A missing colour reads as white, a missing texture as offset 0, scale 1.
    bool HasProperty(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    Vec2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vec2& scale);

    // Shorthands for "_Color" and "_MainTex".
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    Vec2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_MainTex", o); }

    // A copy that shares nothing with this one; its path tells where it came from.
    std::shared_ptr<Material> Clone() const;

    const std::vector<ColorProperty>& Colors() const { return colors_; }
    const std::vector<TextureProperty>& Textures() const { return textures_; }

    // Raised by every write, so a renderer can tell when cached uniforms are stale.
    uint32_t Version() const { return version_; }

  private:
    const ColorProperty* FindColor(std::string_view name) const;
    TextureProperty& TextureSlot(std::string_view name);
    const TextureProperty* FindTexture(std::string_view name) const;

    std::vector<ColorProperty> colors_;
    std::vector<TextureProperty> textures_;
    uint32_t version_ = 0;
};

}  // namespace eng
