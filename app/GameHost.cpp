#include "app/GameHost.h"

#include <mutex>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundRecipes.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/look/GameSounds.h"
#include "platform/AdsConfig.h"
#include "platform/LocalAdNetworks.h"
#include "platform/LocalNotificationClient.h"
#include "platform/LocalProgressionAnalytics.h"
#include "platform/LocalVibrator.h"
#include "platform/Platform.h"
#include "platform/RemoteConfigSettings.h"
#include "platform/SystemStoreOpener.h"
#include "services/ads/AdsTypes.h"
#include "services/audio/ServicesAudioTypes.h"
#include "services/notifications/NotificationsTypes.h"
#ifdef __EMSCRIPTEN__
#include "platform/OfflineRemoteConfig.h"
#else
#include "platform/HttpRemoteConfig.h"
#endif

namespace longbar {

void GameHost::RegisterAllTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        eng::TypeRegistry& r = eng::TypeRegistry::Global();
        eng::RegisterPhysicsTypes(r);
        eng::RegisterAnimTypes(r);
        eng::RegisterRenderTypes(r);
        eng::RegisterAudioTypes(r);
        eng::RegisterUiTypes(r);
        RegisterServicesAudioTypes(r);
        RegisterServicesNotificationTypes(r);
        RegisterAdsTypes(r);
        RegisterGameTypes(r);
    });
}

GameHost::GameHost(GameHostOptions options) : dataDir_(std::move(options.dataDir)) {
    RegisterAllTypes();
    eng::EngineConfig config;
    config.seed = options.seed;
    config.logToStderr = options.logToStderr;
    engine_ = std::make_unique<eng::Engine>(config);
    // The caller can set a sink only once the host is built; what the systems
    // say before then (the store opening a damaged file) waits for it.
    eng::Trace& trace = engine_->GetTrace();
    trace.HoldUntilSink(true);
    eng::SceneContext& context = eng::SceneContext::Of(*engine_);
    if (!options.assetsRoot.empty()) context.SetAssetsRoot(options.assetsRoot.string());
    // Before anything loads: clips are synthesized from these as they load.
    // Made on a worker meanwhile, so the first level's clips are ready when
    // it loads, two seconds into the boot scene. The silent backend plays no
    // samples, so a headless host makes none: its clips need only their
    // lengths.
    RegisterGameSounds(*engine_);
    eng::SoundRecipes& sounds = eng::SoundRecipes::Of(*engine_);
    if (options.audio) {
        sounds.Prewarm(eng::AudioClip::kDefaultFrequency);
    } else {
        sounds.KeepNoSamples();
    }

    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    prefs_ = std::make_unique<eng::PrefsStore>(
        dataDir_ / eng::PrefsStore::kFileName,
        options.throwawayData ? eng::PrefsSync::System : eng::PrefsSync::Disk);
    eng::Prefs::Bind(prefs_.get());

    analytics_ =
        std::make_unique<LocalProgressionAnalytics>((dataDir_ / "progression.jsonl").string());
    Platform::SetProgressionAnalytics(analytics_.get());
    vibrator_ = std::make_unique<LocalVibrator>();
    Platform::SetVibrator(vibrator_.get());
    if (options.systemStore) {
        store_ = std::make_unique<SystemStoreOpener>();
        Platform::SetStoreOpener(store_.get());
    }
    notifications_ =
        std::make_unique<LocalNotificationClient>(dataDir_ / LocalNotificationClient::kFileName);
    notifications_->SetOnWritten(options.fileWritten);
    Platform::SetNotificationClient(notifications_.get());
    if (options.clockStart) {
        clock_ = std::make_unique<GameTimeClock>(*engine_, *options.clockStart);
    } else {
        clock_ = std::make_unique<DeviceClock>();
    }
    Platform::SetClock(clock_.get());
    {
        LocalAdNetworks::Options ads;
        std::string adsError;
        if (AdsConfig::Load(context.AssetsRoot(), ads.config, adsError)) {
            ads.script = std::move(options.adScript);
            ads.viewerDecides = options.viewerClosesAds;
            ads.seed = options.seed;
            ads_ = std::make_unique<LocalAdNetworks>(*engine_, std::move(ads));
            Platform::SetMobileAds(&ads_->Mobile());
            Platform::SetPlacementAds(&ads_->Placements());
        } else {
            eng::Log::Error(adsError);
        }
    }
    InstallRemoteConfig(context.AssetsRoot(), options.remoteUrl);

    // Refused settings leave the world out and Boot says why: a game with
    // every layer touching every other is not worth starting.
    eng::PhysicsSettings physics;
    if (physics.LoadProject(context.AssetsRoot(), &physicsError_)) {
        physics_ = std::make_unique<eng::PhysicsWorld>(*engine_, physics);
    }
    input_ = std::make_unique<eng::InputSystem>(*engine_);
    ui_ = std::make_unique<eng::UiSystem>(*engine_, *input_);
    if (!options.audio) {
        options.audio = std::make_unique<eng::SilentAudioBackend>(&engine_->GetTrace(), false);
    }
    audio_ = std::make_unique<eng::AudioSystem>(*engine_, std::move(options.audio));

    scenes_ = std::make_unique<eng::SceneManager>(*engine_);
    sceneList_ =
        options.sceneList.empty() ? std::string("scenes/list.json") : options.sceneList.string();
    trace.HoldUntilSink(false);
}

void GameHost::InstallRemoteConfig(const std::string& assetsRoot, const std::string& remoteUrl) {
    RemoteConfigSettings settings;
    std::string error;
    // Refused settings are a build's fault, not the player's: said, and the
    // game runs on its defaults.
    if (!RemoteConfigSettings::Load(assetsRoot + "/" + RemoteConfigSettings::kFile, settings,
                                    error)) {
        eng::Log::Error(error);
        settings.url.clear();
    }
    // A path names a local document: the settings' of the assets folder, the
    // caller's of the working folder.
    std::filesystem::path base = assetsRoot;
    if (!remoteUrl.empty()) {
        settings.url = remoteUrl;
        base = std::filesystem::current_path();
    }
    if (!settings.url.empty() && settings.url.find("://") == std::string::npos) {
        settings.url = "file://" + (base / settings.url).lexically_normal().string();
    }
#ifdef __EMSCRIPTEN__
    // No threads and no libcurl in the page: the bundled document is read at
    // once, any server's fails, and the game runs on cached values and defaults.
    remoteConfig_ = std::make_unique<OfflineRemoteConfig>(settings.url,
                                                          (dataDir_ / "analytics.jsonl").string());
#else
    remoteConfig_ = std::make_unique<HttpRemoteConfig>(std::move(settings), dataDir_);
#endif
    Platform::SetRemoteConfig(remoteConfig_.get());
}

void GameHost::Frame(double dt) {
    // What the client did off the main thread since the last frame comes
    // first, in the same frame on every run unless a server was involved.
    remoteConfig_->SettleLocalWork();
    remoteConfig_->DeliverNotes();
    if (ads_) ads_->Advance(dt);
    engine_->Frame(dt);
    // The reminder calls of the frame are written once, together.
    notifications_->Flush();
}

GameHost::~GameHost() {
    // Scene objects go first, while every system they talk to still exists.
    // This is the game's one quit, however the run ends (a closed window,
    // Ctrl-C, the end of a simulated run): the components hear it while the
    // outside clients are still installed.
    engine_->Quit();
    engine_->UnloadAllScenes();
    notifications_->Flush();
    scenes_.reset();
    audio_.reset();
    ui_.reset();
    input_.reset();
    physics_.reset();
    Platform::SetClock(nullptr);
    Platform::SetNotificationClient(nullptr);
    Platform::SetMobileAds(nullptr);
    Platform::SetPlacementAds(nullptr);
    ads_.reset();
    Platform::SetVibrator(nullptr);
    Platform::SetStoreOpener(nullptr);
    store_.reset();
    Platform::SetRemoteConfig(nullptr);
    // Its worker is joined here; a fetch in flight is aborted, not awaited.
    remoteConfig_.reset();
    Platform::SetProgressionAnalytics(nullptr);
    eng::Prefs::Bind(nullptr);
    engine_.reset();
    prefs_.reset();
}

bool GameHost::Boot(const std::string& sceneFile, std::string& error) {
    if (!physics_) {
        error = physicsError_;
        return false;
    }
    eng::LoadResult list = scenes_->LoadSceneList(sceneList_);
    if (!list.Ok()) {
        error = list.error;
        return false;
    }
    eng::LoadResult first =
        sceneFile.empty() ? scenes_->LoadSceneNow(0) : scenes_->LoadSceneFileNow(sceneFile);
    if (!first.Ok()) {
        error = first.error;
        return false;
    }
    return true;
}

void GameHost::SetInputSource(eng::InputSource* source) {
    input_->SetSource(source);
}

}  // namespace longbar
