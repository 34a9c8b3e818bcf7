/*
 * Keeps its object across scene loads and has the analytics client initialized at start; Instance
 * points at the latest one awakened.
 */
#include "services/ads/MonetizationToolsManager.h"

#include "engine/core/Engine.h"
#include "platform/Platform.h"
#include "platform/ProgressionAnalytics.h"

namespace longbar {

void MonetizationToolsManager::Awake() {
    engine().KeepAcrossLoads(gameObject());
    Instance = this;
}

void MonetizationToolsManager::Start() {
    Platform::Analytics().Initialize();
}

}  // namespace longbar
