#pragma once
// The look of the whole world: ambient light, fog and sky. One set per
// engine, reached through RenderSettings::Current(); it survives scene loads,
// so what the environment switcher sets stays until it sets it again.
//
// The sky is a material with the colours "_SkyTop", "_SkyHorizon",
// "_SkyBottom" and "_Clouds" (its alpha is the cloud cover); with no sky
// material a default gradient is drawn.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace eng {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings final : public Component {
    LB_COMPONENT(RenderSettings)

  public:
    float ambientIntensity = 1;
    Color ambientLight{0.55f, 0.6f, 0.7f, 1};
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    AssetRef<Material> skybox;

    // The current engine's settings; made on first use in the scene that
    // survives loads. An authored RenderSettings that wakes up first is used
    // instead.
    static RenderSettings& Current();
    // The current engine's (or `engine`'s) settings if any exist yet, without
    // making them.
    static RenderSettings* Find();
    static RenderSettings* Find(const Engine& engine);

    void Visit(FieldVisitor& v) override;
    void Awake() override;

    void SetSkybox(std::shared_ptr<Material> material) { skybox.SetAsset(std::move(material)); }
};

}  // namespace eng
