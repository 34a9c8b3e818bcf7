/*
 * Makes the render component types and the material asset known to a type registry in one call,
 * keeping no state of its own.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Camera>();
    registry.RegisterComponent<Light>();
    registry.RegisterComponent<MeshRenderer>();
    registry.RegisterComponent<SkinnedMeshRenderer>();
    registry.RegisterComponent<ParticleSystem>();
    registry.RegisterComponent<TrailRenderer>();
    registry.RegisterComponent<RenderSettings>();
    // Assets go in under an explicit name; a new render component needs its own line above.
    registry.RegisterAsset<Material>("Material");
}

}  // namespace eng
