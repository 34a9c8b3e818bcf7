#pragma once
// The facade, both ad engines and the local networks on a bare engine, with
// the configuration of the game and a behaviour of the test's choosing. Each
// frame moves the networks' clock and then the engine, as the game's host
// does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneContext.h"
#include "platform/LocalAdNetworks.h"
#include "platform/Platform.h"
#include "services/ads/AdmobEngine.h"
#include "services/ads/UnityAdsEngine.h"
#include "services/ads/VelmoAdManager.h"
#include "tests/support/TestEngine.h"

namespace longbar::test {

inline AdsConfig GameAdsConfig() {
    AdsConfig config;
    std::string error;
    EXPECT_TRUE(AdsConfig::Load(eng::SceneContext::DefaultAssetsRoot(), config, error)) << error;
    return config;
}

class AdsHarness {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit AdsHarness(LocalAdsBehaviour behaviour, std::optional<AdOutcomeScript> script = {},
                        bool withFacade = true)
        : engine_(eng::test::QuietConfig()) {
        engine_.GetTrace().Capture(true);
        LocalAdNetworks::Options options;
        options.config = GameAdsConfig();
        options.config.local = behaviour;
        options.script = std::move(script);
        networks_ = std::make_unique<LocalAdNetworks>(engine_, std::move(options));
        Platform::SetMobileAds(&networks_->Mobile());
        Platform::SetPlacementAds(&networks_->Placements());
        admob = engine_.CreateGameObject("AdmobEngine")->AddComponent<AdmobEngine>();
        unity = engine_.CreateGameObject("UnityAdsEngine")->AddComponent<UnityAdsEngine>();
        if (withFacade) {
            eng::GameObject* root = engine_.CreateDetached("VelmoAdManager");
            facade = root->AddComponent<VelmoAdManager>();
            facade->admobEngine = admob;
            facade->unityAdsEngine = unity;
            engine_.MakeLive(*root);
        }
    }

    ~AdsHarness() {
        // The components first, while the networks they hold objects of live.
        engine_.UnloadAllScenes();
        Platform::SetMobileAds(nullptr);
        Platform::SetPlacementAds(nullptr);
        networks_.reset();
    }

    void Frame() {
        networks_->Advance(kFrame);
        engine_.Frame(kFrame);
    }
    void Run(double seconds) {
        for (long i = 0, n = static_cast<long>(seconds / kFrame + 0.5); i < n; ++i) Frame();
    }
    // Frames until `done` holds, at most `seconds`; false if it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        for (long i = 0, n = static_cast<long>(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    eng::Engine& Engine() { return engine_; }
    LocalAdNetworks& Networks() { return *networks_; }
    std::vector<nlohmann::json> Events(std::string_view kind) {
        return engine_.GetTrace().Events(kind);
    }
    // Trace events of `kind` whose `field` equals `value`.
    size_t Count(std::string_view kind, const char* field, const nlohmann::json& value) {
        size_t n = 0;
        for (const nlohmann::json& e : Events(kind)) n += e.contains(field) && e[field] == value;
        return n;
    }
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> lines;
        for (const nlohmann::json& e : Events("log")) {
            if (e["level"] == "error") lines.push_back(e["text"]);
        }
        return lines;
    }

    AdmobEngine* admob = nullptr;
    UnityAdsEngine* unity = nullptr;
    VelmoAdManager* facade = nullptr;

  private:
    eng::Engine engine_;
    std::unique_ptr<LocalAdNetworks> networks_;
};

}  // namespace longbar::test
