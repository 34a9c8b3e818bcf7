/*
 * Tracks enabled renderers in a per-engine list and manages their material slots. Slot 0 is
 * special: instanced_ tells whether it holds a private copy, and the setters that replace it reset
 * that flag so GetMaterial copies again.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderRegistry.h"

namespace eng {

Renderer::~Renderer() {
    RenderList<Renderer>::Remove(this, renderSlot_);
}
void Renderer::OnEnable() {
    RenderList<Renderer>::Add(this, renderSlot_);
}
void Renderer::OnDisable() {
    RenderList<Renderer>::Remove(this, renderSlot_);
}
const std::vector<Renderer*>& Renderer::Enabled(const Engine& engine) {
    return RenderList<Renderer>::Of(engine);
}

void Renderer::Visit(FieldVisitor& v) {
    v.Field("materials", materials_);
}

Material* Renderer::SharedMaterial() const {
    return MaterialAt(0);
}

Material* Renderer::MaterialAt(size_t i) const {
    // An index past the end yields null, so a renderer without materials needs no special case.
    return i < materials_.size() ? materials_[i].Get() : nullptr;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0].SetAsset(std::move(material));
    instanced_ = false;
}

Material* Renderer::GetMaterial() {
    if (materials_.empty()) materials_.resize(1);
    // Cloned once, so changes through the returned pointer do not reach other renderers. An empty
    // slot gets a fresh Material, so the result is not null.
    if (!instanced_) {
        Material* shared = materials_[0].Get();
        materials_[0].SetAsset(shared ? shared->Clone() : std::make_shared<Material>());
        instanced_ = true;
    }
    return materials_[0].Get();
}

void Renderer::SetMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    materials_.resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) materials_[i].SetAsset(materials[i]);
    instanced_ = false;
}

void Renderer::SetMaterials(const std::vector<AssetRef<Material>>& materials) {
    materials_ = materials;
    instanced_ = false;
}

}  // namespace eng
