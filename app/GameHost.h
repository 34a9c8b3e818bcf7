#pragma once
// The common boot of the desktop game and the headless simulator: one engine
// with its saved-state store, scene manager, physics, input, UI and audio
// systems, the game's sounds, the outside clients, and every type
// registered. Both binaries make a GameHost and then call Frame in their own
// loop; the desktop adds the renderer and registers the game's looks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"
#include "platform/AdOutcomeScript.h"
#include "platform/LocalClock.h"

namespace eng {
class AudioSystem;
class InputSystem;
class PhysicsWorld;
class PrefsStore;
class SceneManager;
class UiSystem;
}  // namespace eng

namespace longbar {

class LocalNotificationClient;
class LocalAdNetworks;
class LocalProgressionAnalytics;
class LocalVibrator;
class RemoteConfigClient;
class StoreOpener;

struct GameHostOptions {
    std::filesystem::path dataDir;  // the saved-state folder; created if missing
    // The folder is thrown away after the run (the simulator's level runs):
    // the saved state is synced to the operating system, not to the disk.
    bool throwawayData = false;
    std::filesystem::path sceneList;  // empty: assets/scenes/list.json
    // Where the game's data lives (scenes, prefabs, config); empty: the
    // repository's assets folder.
    std::filesystem::path assetsRoot;
    uint64_t seed = 1;
    bool logToStderr = true;
    // Where the remote values come from, in place of the url of
    // assets/config/remote.json: a URL or a file path.
    std::string remoteUrl;
    // Null: the silent backend that only records plays and stops in the
    // trace; the clips then get their lengths and no samples.
    std::unique_ptr<eng::AudioBackend> audio;
    // Fixes the device's local clock: it starts here and runs with game
    // time. Empty: the machine's clock.
    std::optional<WallTime> clockStart;
    // Told of every file the host's clients have just written in the data
    // folder (the browser keeps copies of them); may be empty.
    std::function<void(const std::filesystem::path&)> fileWritten;
    // How the local ad networks fill and end their ads request by request;
    // past it (or without it) they follow assets/config/ads.json.
    std::optional<AdOutcomeScript> adScript;
    // The person at the screen closes the ads (the desktop game); otherwise
    // they play themselves out.
    bool viewerClosesAds = false;
    // The rate-us dialog opens the real store page (the desktop and browser
    // games); otherwise the request is only recorded.
    bool systemStore = false;
};

class GameHost {
  public:
    // The folder under the user's data home that keeps the saved state.
    static constexpr std::string_view kDataFolderName = "longbar";

    explicit GameHost(GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Every component and asset type of the engine, the services and the game,
    // registered once per process.
    static void RegisterAllTypes();

    // Loads the scene list's boot scene, or `sceneFile` instead; false with a
    // message naming file, object and field when the data is refused, or the
    // file and the fault when the physics settings cannot be read.
    bool Boot(const std::string& sceneFile, std::string& error);

    // What the remote-config client's worker did since the last frame goes to
    // the trace, then a frame. The ad networks' clock moves with the real
    // frame time, even while an ad holds the game paused.
    void Frame(double dt);

    eng::Engine& Engine() { return *engine_; }
    eng::SceneManager& Scenes() { return *scenes_; }
    eng::InputSystem& Input() { return *input_; }
    eng::PrefsStore& Prefs() { return *prefs_; }
    // Null when the ads configuration could not be read (logged at start).
    LocalAdNetworks* AdNetworks() { return ads_.get(); }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // Replaces the input source (a script, the window's device events).
    void SetInputSource(eng::InputSource* source);

  private:
    void InstallRemoteConfig(const std::string& assetsRoot, const std::string& remoteUrl);

    std::filesystem::path dataDir_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::PrefsStore> prefs_;
    std::unique_ptr<LocalProgressionAnalytics> analytics_;
    std::unique_ptr<LocalVibrator> vibrator_;
    std::unique_ptr<StoreOpener> store_;
    std::unique_ptr<LocalNotificationClient> notifications_;
    std::unique_ptr<LocalClock> clock_;
    std::unique_ptr<LocalAdNetworks> ads_;
    std::unique_ptr<RemoteConfigClient> remoteConfig_;
    std::unique_ptr<eng::PhysicsWorld> physics_;
    std::unique_ptr<eng::InputSystem> input_;
    std::unique_ptr<eng::UiSystem> ui_;
    std::unique_ptr<eng::AudioSystem> audio_;
    std::unique_ptr<eng::SceneManager> scenes_;
    std::string sceneList_;
    // Why there is no physics world: the settings were refused.
    std::string physicsError_;
};

}  // namespace longbar
