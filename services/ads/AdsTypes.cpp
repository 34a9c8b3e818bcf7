/*
 * Adds the advertising components to the engine's type registry: the facade, its two network
 * engines, the analytics bootstrap and the testbed. A new ad component needs its own line and
 * include here.
 */
#include "services/ads/AdsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/ads/AdmobEngine.h"
#include "services/ads/AdsTestbed.h"
#include "services/ads/MonetizationToolsManager.h"
#include "services/ads/UnityAdsEngine.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

void RegisterAdsTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<VelmoAdManager>();
    registry.RegisterComponent<AdmobEngine>();
    registry.RegisterComponent<UnityAdsEngine>();
    registry.RegisterComponent<MonetizationToolsManager>();
    registry.RegisterComponent<AdsTestbed>();
}

}  // namespace longbar
