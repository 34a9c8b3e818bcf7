#pragma once
// What the facade and the two engines keep per engine: the game's banner wish
// (read by the first network's handlers on its own thread, hence atomic and
// shared with them) and the ads configuration, read once.

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/AdsConfig.h"

namespace longbar {

class AdsRuntime final : public eng::Extension {
  public:
    static AdsRuntime& Of(eng::Engine& engine) { return engine.Ext<AdsRuntime>(); }

    const std::shared_ptr<std::atomic<bool>>& ShowBanner() const { return showBanner_; }
    // The configuration under the engine's assets root; on a fault the
    // error is logged once and the identifiers stay empty.
    const AdsConfig& Config(eng::Engine& engine);

  private:
    std::shared_ptr<std::atomic<bool>> showBanner_ = std::make_shared<std::atomic<bool>>(false);
    AdsConfig config_;
    bool configRead_ = false;
};

}  // namespace longbar
