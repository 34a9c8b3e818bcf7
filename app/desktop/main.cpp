// The desktop game: a portrait GLFW window over the common boot (GameHost),
// with the mouse (or the first touch) as the pointer, Space and Esc, real
// sound when there is a device, and a screenshot mode for checking the look
// without a screen.

#define GLFW_INCLUDE_NONE  // GL comes from engine/render/gl/GlApi.h
#include <GLFW/glfw3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/GameHost.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/TeeAudioBackend.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/DeviceInputSource.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/look/GameLook.h"
#include "platform/LocalAdNetworks.h"
#include "platform/LocalClock.h"
#include "platform/LocalReachability.h"
#include "platform/Platform.h"
#include "platform/ScriptedReachability.h"
#include "services/ads/AdsTestbed.h"

namespace longbar {
namespace {

// Ctrl-C or a terminate request ends the loop like closing the window, so the
// scenes unload and the saved state closes in order.
volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void OnStopSignal(int) {
    gStopRequested = 1;
}

struct App {
    eng::DeviceInputSource device;
    // With --record, the device's input passes through it on its way in.
    eng::RecordingInputSource recorder{device};
    bool recording = false;
    eng::Engine* engine = nullptr;
    bool pausedByFocus = false;

    // The window's pause, between frames; a recording keeps it for the replay.
    void SetPaused(bool paused) {
        if (engine->Paused() == paused) return;
        engine->SetPaused(paused);
        if (recording) recorder.WindowPaused(paused);
    }
};

// The moment a recorded run's device clock starts, to the whole second, and
// the same moment as the script writes it (what longbar-sim --clock reads).
WallTime RecordedClockStart(std::string& text) {
    const LocalDateTime local = ToLocal(std::chrono::system_clock::now());
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    text = buffer;
    WallTime start;
    // Read back as the replay will, so both resolve a local time the same way.
    if (!ParseLocal(text, start)) start = FromLocal(local);
    return start;
}

eng::Key ToKey(int key) {
    switch (key) {
        case GLFW_KEY_SPACE:
            return eng::Key::Space;
        case GLFW_KEY_ESCAPE:
            return eng::Key::Escape;
        case GLFW_KEY_ENTER:
            return eng::Key::Return;
        case GLFW_KEY_LEFT:
            return eng::Key::LeftArrow;
        case GLFW_KEY_RIGHT:
            return eng::Key::RightArrow;
        case GLFW_KEY_UP:
            return eng::Key::UpArrow;
        case GLFW_KEY_DOWN:
            return eng::Key::DownArrow;
        default:
            break;
    }
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return static_cast<eng::Key>(static_cast<int>(eng::Key::A) + (key - GLFW_KEY_A));
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return static_cast<eng::Key>(static_cast<int>(eng::Key::Alpha0) + (key - GLFW_KEY_0));
    }
    return eng::Key::None;
}

App* AppOf(GLFWwindow* w) {
    return static_cast<App*>(glfwGetWindowUserPointer(w));
}

void InstallCallbacks(GLFWwindow* window) {
    // Every callback checks for the app: the window outlives the game by a
    // moment at the end, and focus can change in that moment.
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        if (App* app = AppOf(w)) app->device.MouseMove(x, y);
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        App* app = AppOf(w);
        if (!app) return;
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        app->device.MouseButton(button, action == GLFW_PRESS, x, y);
    });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        App* app = AppOf(w);
        if (app && !entered) app->device.MouseLeave();
    });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        if (action == GLFW_REPEAT || !AppOf(w)) return;
        App& app = *AppOf(w);
        // Esc is the application's pause, as leaving the app is on a phone.
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
            app.SetPaused(!app.engine->Paused());
            app.pausedByFocus = false;
        }
        eng::Key k = ToKey(key);
        if (k != eng::Key::None) app.device.KeyEvent(k, action == GLFW_PRESS);
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        if (!AppOf(w)) return;
        App& app = *AppOf(w);
        if (!focused && !app.engine->Paused()) {
            app.SetPaused(true);
            app.pausedByFocus = true;
        } else if (focused && app.pausedByFocus) {
            app.SetPaused(false);
            app.pausedByFocus = false;
        }
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        App* app = AppOf(w);
        if (!app) return;
        int ww = 1, wh = 1;
        glfwGetWindowSize(w, &ww, &wh);
        app->device.Resize(width, height,
                           static_cast<float>(width) / static_cast<float>(ww > 0 ? ww : 1),
                           static_cast<float>(height) / static_cast<float>(wh > 0 ? wh : 1));
    });
}

// The window's own word while the game stands still; the game draws
// everything else through its canvases.
void PauseOverlay(eng::gl::UiPainter& ui, int width, int height, const eng::Engine& engine,
                  LocalAdNetworks* ads) {
    if (!engine.Paused()) return;
    // An ad on screen holds the game still; its card is what the player sees.
    if (ads && ads->Screen().card != AdScreenState::Card::None) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float s = eng::Canvas::ScaleFactor({w, h}, {1080, 1920}, 0.5f);
    ui.Rect(0, 0, w, h, {0, 0, 0, 0.35f});
    // A pill in the top row, between the gear and the wallet: the panels
    // keep their controls below it, so it never sits on one of them.
    const float pw = 340 * s, ph = 130 * s;
    const float px = (w - pw) * 0.5f, py = h - 60 * s - ph;
    ui.RoundedRect(px, py, pw, ph, ph * 0.5f, {0.09f, 0.12f, 0.26f, 0.92f});
    ui.TextInBox("PAUSED", px, py + ph * 0.42f, pw, ph * 0.5f, 56 * s, {1, 1, 1, 1});
    ui.TextInBox("Esc to go on", px, py + ph * 0.1f, pw, ph * 0.34f, 30 * s, {1, 1, 1, 0.8f});
}

// Removes the renderer from the engine before either goes, whichever order
// the scope ends in.
struct RendererSlot {
    eng::Engine& engine;
    eng::gl::GlRenderer& renderer;
    RendererSlot(eng::Engine& e, eng::gl::GlRenderer& r) : engine(e), renderer(r) {
        engine.AddSystem(&renderer);
    }
    ~RendererSlot() { engine.RemoveSystem(&renderer); }
    RendererSlot(const RendererSlot&) = delete;
    RendererSlot& operator=(const RendererSlot&) = delete;
};

int RunGame(const DesktopOptions& options, GLFWwindow* window, const std::string& dataDir) {
    const bool shooting = !options.screenshot.empty();
    // From the start: a stop asked for while the game boots ends the run
    // after the boot, through the same way out, recording and all.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    App app;
    // Before the host: the scenes it unloads at the end still trace.
    std::ofstream traceFile;
    // A recorded run keeps the network's answer it started with, which the
    // replay gives again; asked before the game, so the question is untraced.
    std::optional<ScriptedReachability> fixedNetwork;
    GameHostOptions hostOptions;
    hostOptions.dataDir = dataDir;
    // Without an output device the backend stays silent on its own.
    auto audio = std::make_unique<TeeAudioBackend>(std::make_unique<eng::OpenAlBackend>());
    TeeAudioBackend& sound = *audio;
    hostOptions.audio = std::move(audio);
    app.recording = !options.record.empty() && options.input.empty();
    if (app.recording) {
        // The device's clock runs with game time from a start the recording
        // keeps, so the replay's reminders fall at the same times.
        std::string clock;
        hostOptions.clockStart = RecordedClockStart(clock);
        app.recorder.SetClock(clock);
        const bool online = LocalReachability().IsReachable();
        fixedNetwork.emplace(online);
        app.recorder.SetOffline(!online);
    }
    if (!options.ads.empty()) {
        std::string adsError;
        hostOptions.adScript.emplace();
        if (!AdOutcomeScript::Load(options.ads, *hostOptions.adScript, adsError)) {
            std::fprintf(stderr, "longbar: %s\n", adsError.c_str());
            return 1;
        }
    }
    hostOptions.viewerClosesAds = true;
    app.recorder.SetViewerClosesAds(true);
    hostOptions.systemStore = true;
    GameHost host(std::move(hostOptions));
    eng::Engine& engine = host.Engine();
    sound.TraceTo(engine.GetTrace());
    // Installed on the engine, so gone before it, as in the simulator.
    struct Network {
        bool installed;
        explicit Network(ScriptedReachability* fixed) : installed(fixed) {
            if (fixed) Platform::SetReachability(fixed);
        }
        ~Network() {
            if (installed) Platform::SetReachability(nullptr);
        }
    } network(fixedNetwork ? &*fixedNetwork : nullptr);
    app.engine = &engine;
    if (!options.trace.empty()) {
        traceFile.open(options.trace);
        if (!traceFile) {
            std::fprintf(stderr, "longbar: cannot write the trace file %s\n",
                         options.trace.c_str());
            return 1;
        }
        engine.GetTrace().SetSink(
            [&traceFile](const nlohmann::json& event) { traceFile << event.dump() << '\n'; });
    }
    std::unique_ptr<eng::ScriptedInputSource> scripted;
    if (!options.input.empty()) {
        eng::InputScript script;
        std::string inputError;
        if (!eng::InputScript::Load(options.input, script, inputError)) {
            std::fprintf(stderr, "longbar: %s\n", inputError.c_str());
            return 1;
        }
        scripted = std::make_unique<eng::ScriptedInputSource>(std::move(script));
        host.SetInputSource(scripted.get());
    } else if (app.recording) {
        // Refused now rather than after the run it was meant to keep.
        std::ofstream probe(options.record, std::ios::app);
        if (!probe) {
            std::fprintf(stderr, "longbar: cannot write the recording %s\n",
                         options.record.c_str());
            return 1;
        }
        host.SetInputSource(&app.recorder);
    } else {
        host.SetInputSource(&app.device);
    }
    // On every way out once the game has run, so a closed window, Ctrl-C or
    // a finished screenshot all leave their recording.
    auto finish = [&](int status) {
        if (!app.recording) return status;
        std::string saveError;
        if (!app.recorder.Save(options.record, saveError)) {
            std::fprintf(stderr, "longbar: %s\n", saveError.c_str());
            return 1;
        }
        eng::Log::Info("input recorded to " + options.record + " (" +
                       std::to_string(app.recorder.Script().events.size()) + " events)");
        return status;
    };

    RegisterGameLook(engine);
    eng::gl::GlRenderer renderer(engine);
    if (!renderer.Init(LB_FONT_FILE)) return 1;
    RendererSlot slot(engine, renderer);
    renderer.AddOverlay([&engine, ads = host.AdNetworks()](eng::gl::UiPainter& ui, int w, int h) {
        PauseOverlay(ui, w, h, engine, ads);
    });
    glfwSetWindowUserPointer(window, &app);
    struct Detach {
        GLFWwindow* window;
        ~Detach() { glfwSetWindowUserPointer(window, nullptr); }
    } detach{window};
    if (!shooting) InstallCallbacks(window);

    int fbw = options.width, fbh = options.height;
    if (!shooting) glfwGetFramebufferSize(window, &fbw, &fbh);
    if (scripted) {
        // The script's events are pixels of its own screen, and the game lays
        // out for that screen: the picture is drawn at it, or it would show a
        // corner of the frame. A window shows it scaled to fit.
        const eng::InputScript& script = scripted->Script();
        if (shooting && options.sizeGiven &&
            (options.width != script.width || options.height != script.height)) {
            std::fprintf(stderr,
                         "longbar: --size %dx%d differs from the input script's screen [%d, %d]; "
                         "leave --size out to draw at the script's screen\n",
                         options.width, options.height, script.width, script.height);
            return 2;
        }
        fbw = script.width;
        fbh = script.height;
    }
    app.device.Resize(fbw, fbh);
    // The scenes wake up during Boot, before the first frame pumps the
    // device, and their layout and cameras must already see the real screen.
    host.Input().FeedScreenSize(fbw, fbh);
    eng::Log::Info("data folder: " + dataDir);

    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "longbar: %s\n", error.c_str());
        return 1;
    }
    if (options.level >= 0) {
        // Developers: straight into a level, with the boot scene's survivors
        // (environment, audio) already made.
        if (options.level >= host.Scenes().Count()) {
            std::fprintf(stderr, "longbar: --level %d: the scene list has %d scenes\n",
                         options.level, host.Scenes().Count());
            return 2;
        }
        eng::LoadResult level = host.Scenes().LoadSceneNow(options.level);
        if (!level.Ok()) {
            std::fprintf(stderr, "longbar: %s\n", level.error.c_str());
            return 1;
        }
    }

    if (!options.adsTestbed.empty()) {
        eng::GameObject* object = engine.CreateGameObject("AdsTestbed");
        engine.KeepAcrossLoads(*object);
        auto* testbed = object->AddComponent<AdsTestbed>();
        testbed->banner = options.adsTestbed.find("banner") != std::string::npos;
        testbed->rewardedEvery = options.adsTestbed.find("rewarded") != std::string::npos ? 1 : 0;
        testbed->interstitialEvery =
            options.adsTestbed.find("interstitial") != std::string::npos ? 1 : 0;
    }

    if (shooting) {
        // Offscreen at the requested size, fixed steps, so the picture is the
        // same on every machine.
        eng::gl::RenderTarget target;
        if (!target.Create(fbw, fbh)) return 1;
        target.Bind();
        for (int i = 0; i < options.frames && !engine.QuitRequested() && !gStopRequested; ++i) {
            const double step = scripted ? scripted->BeginFrame(engine, 1.0 / 60.0) : 1.0 / 60.0;
            if (app.recording) app.recorder.BeginFrame(step);
            host.Frame(step);
        }
        // A script's resize moves the screen the game lays out for; the
        // picture is of that screen.
        eng::gl::RenderTarget resized;
        if (eng::Camera::ScreenWidth(engine) != fbw || eng::Camera::ScreenHeight(engine) != fbh) {
            fbw = eng::Camera::ScreenWidth(engine);
            fbh = eng::Camera::ScreenHeight(engine);
            if (!resized.Create(fbw, fbh)) return 1;
            resized.Bind();
        }
        // The picture shows the world as it stands after the last frame: a
        // scene that frame loaded (the boot step hands over at its end) is
        // drawn, not the one it replaced.
        renderer.Render();
        glFinish();
        eng::gl::Image image = eng::gl::ReadPixels(fbw, fbh);
        const bool written = eng::gl::WritePng(image, options.screenshot);
        std::printf("longbar: %s after %d frames of scene \"%s\", %d draw calls, %d UI elements\n",
                    options.screenshot.c_str(), options.frames,
                    eng::SceneManager::ActiveSceneName().c_str(), renderer.Stats().drawCalls,
                    renderer.Ui().ElementsPainted());
        eng::gl::RenderTarget::BindDefault();
        return finish(written ? 0 : 1);
    }

    using Clock = std::chrono::steady_clock;
    double last = glfwGetTime();
    // A script's screen, and the screens its recorded resizes go to, need not
    // be the window's: the game then draws at the script's screen offscreen,
    // and the window shows that picture scaled to fit.
    std::unique_ptr<eng::gl::RenderTarget> fitted;
    while (!glfwWindowShouldClose(window) && !engine.QuitRequested() && !gStopRequested) {
        const Clock::time_point frameStart = Clock::now();
        glfwPollEvents();
        const double now = glfwGetTime();
        // A played recording runs its frames' lengths and its window pauses
        // in the window too; past them, and for any other script, real time.
        const double step = scripted ? scripted->BeginFrame(engine, now - last) : now - last;
        if (app.recording) app.recorder.BeginFrame(step);
        int windowWidth = 0, windowHeight = 0;
        glfwGetFramebufferSize(window, &windowWidth, &windowHeight);
        const int gameWidth = eng::Camera::ScreenWidth(engine);
        const int gameHeight = eng::Camera::ScreenHeight(engine);
        const bool fit = scripted && (gameWidth != windowWidth || gameHeight != windowHeight);
        if (fit && (!fitted || fitted->Width() != gameWidth || fitted->Height() != gameHeight)) {
            fitted = std::make_unique<eng::gl::RenderTarget>();
            if (!fitted->Create(gameWidth, gameHeight)) return finish(1);
            eng::Log::Info("the input script's " + std::to_string(gameWidth) + "x" +
                           std::to_string(gameHeight) + " screen is shown scaled in the " +
                           std::to_string(windowWidth) + "x" + std::to_string(windowHeight) +
                           " window");
        }
        if (fit) fitted->Bind();
        host.Frame(step);
        if (fit) fitted->ShowFitted(windowWidth, windowHeight);
        last = now;
        glfwSwapBuffers(window);
        // The game's frame-rate cap, when vsync does not already hold it.
        const int target = engine.Clock().targetFrameRate;
        if (target > 0 && !options.vsync) {
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / target));
        }
    }
    return finish(0);
}

int Run(const DesktopOptions& options) {
    std::string error;
    const std::filesystem::path dataDir =
        eng::DataFolder::Resolve(GameHost::kDataFolderName, options.dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "longbar: no data folder: %s\n", error.c_str());
        return 1;
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "longbar: cannot open a window (no display?)\n");
        return 1;
    }
    const bool shooting = !options.screenshot.empty();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // A replay may show its script's screen scaled into the window, a copy
    // that a multisampled window cannot take.
    glfwWindowHint(GLFW_SAMPLES, options.input.empty() ? 4 : 0);
    if (shooting) glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window =
        glfwCreateWindow(options.width, options.height, "Longbar", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "longbar: no OpenGL 3.3 core context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(options.vsync && !shooting ? 1 : 0);

    // The game (and with it every GL object) ends before the context does.
    const int status = RunGame(options, window, dataDir.string());
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}

}  // namespace
}  // namespace longbar

int main(int argc, char** argv) {
    longbar::DesktopOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "longbar: %s\n%s", error.c_str(), longbar::DesktopOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", longbar::DesktopOptions::Usage());
        return 0;
    }
    return longbar::Run(options);
}
