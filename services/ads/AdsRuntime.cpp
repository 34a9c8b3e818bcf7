/*
 * Loads the ads configuration on first use and gives the ad states printable names.
 */
#include "services/ads/AdsRuntime.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneContext.h"
#include "services/ads/AdsState.h"

namespace longbar {

const AdsConfig& AdsRuntime::Config(eng::Engine& engine) {
    if (!configRead_) {
        // Set before the load, so a failed read is not tried again on later calls.
        configRead_ = true;
        std::string error;
        if (!AdsConfig::Load(eng::SceneContext::Of(engine).AssetsRoot(), config_, error)) {
            eng::Log::Error(">>>>>>>> " + error);
        }
    }
    return config_;
}

const char* AdsStateName(AdsState state) {
    switch (state) {
        case AdsState::None:
            return "None";
        case AdsState::Loading:
            return "Loading";
        case AdsState::Ready:
            return "Ready";
    }
    // Reached only by a value outside the enumerators, such as a cast 3.
    return "?";
}

}  // namespace longbar
