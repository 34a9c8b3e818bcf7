#pragma once
// Base of everything that draws with materials: meshes, figures,
// trails. Its enabled flag hides it without touching the object.
//
// SharedMaterial() is the asset as authored and shared with other renderers;
// GetMaterial() swaps in this renderer's own copy on first call and returns
// it from then on, until SetSharedMaterial puts a shared one back.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class Renderer : public Component {
  public:
    ~Renderer() override;
    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    // Every enabled renderer of `engine` (see RenderRegistry.h).
    static const std::vector<Renderer*>& Enabled(const Engine& engine);
    int& RenderSlot() { return renderSlot_; }

    Material* SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    Material* GetMaterial();

    const std::vector<AssetRef<Material>>& Materials() const { return materials_; }
    void SetMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    void SetMaterials(const std::vector<AssetRef<Material>>& materials);
    // Slot i, or null.
    Material* MaterialAt(size_t i) const;

  private:
    std::vector<AssetRef<Material>> materials_;
    bool instanced_ = false;  // slot 0 holds this renderer's own copy
    int renderSlot_ = -1;
};

}  // namespace eng
