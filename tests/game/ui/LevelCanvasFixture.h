#pragma once
// A level scene of the shipped game booted through the game's host on a
// temporary data folder, so the HUD tests drive the authored level canvas
// (prefabs/ui/LevelCanvas.json) through the real frame loop. Keys given to
// the constructor are in the store before the scene is created, as a saved
// game would leave them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ui/UIManager.h"
#include "platform/AdOutcomeScript.h"
#include "tests/support/TempFolder.h"

namespace longbar::test {

class LevelCanvas {
  public:
    using Keys = std::vector<std::pair<std::string, int>>;

    explicit LevelCanvas(const std::string& scene = "scenes/Level_1_City.json", Keys keys = {}) {
        Start(scene, keys);
    }
    // From the boot scene, with its ad facade, until the first level stands;
    // the ad networks follow `ads` (an ad-outcome script's text).
    static std::unique_ptr<LevelCanvas> FromBoot(const std::string& ads, Keys keys = {}) {
        auto level = std::unique_ptr<LevelCanvas>(new LevelCanvas(Deferred{}));
        AdOutcomeScript script;
        std::string error;
        EXPECT_TRUE(AdOutcomeScript::Parse(ads, script, error)) << error;
        level->adScript = std::move(script);
        level->Start("", keys);
        level->Seconds(2.1);
        return level;
    }

    void Start(const std::string& scene, const Keys& keys) {
        GameHostOptions options;
        options.dataDir = folder / "data";
        options.logToStderr = false;
        options.adScript = adScript;
        host = std::make_unique<GameHost>(std::move(options));
        host->Engine().GetTrace().Capture(true);
        for (const auto& [key, value] : keys) host->Prefs().SetInt(key, value);
        std::string error;
        EXPECT_TRUE(host->Boot(scene, error)) << error;
        Frames(1);
    }
    // The app ends and starts again on the same folder.
    void Restart(const std::string& scene = "scenes/Level_1_City.json") {
        host.reset();
        Start(scene, {});
    }

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) host->Frame(dt);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    void Click(const std::string& path) {
        std::string error;
        EXPECT_TRUE(host->Input().Click(path, error)) << error;
        Frames(1);
    }
    eng::GameObject* Find(const std::string& path) { return host->Engine().Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        eng::GameObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    std::vector<nlohmann::json> Events(std::string_view kind) {
        return host->Engine().GetTrace().Events(kind);
    }
    // The store as a process opening the file now would read it: what a
    // kill at this moment leaves.
    int SavedInt(const std::string& key, int absent) {
        eng::PrefsStore reader(folder / "data" / eng::PrefsStore::kFileName);
        return reader.GetInt(key, absent);
    }
    UIManager& Ui() { return *UIManager::Instance; }

    eng::test::TempFolder folder;
    std::optional<AdOutcomeScript> adScript;
    std::unique_ptr<GameHost> host;

  private:
    struct Deferred {};
    explicit LevelCanvas(Deferred) {}
};

}  // namespace longbar::test
