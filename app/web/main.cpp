// The browser game: the common boot (GameHost) on a WebGL 2 canvas, with touch
// (the first finger) and the mouse as the pointer, the page's hidden/visible
// state as pause and resume, the saved state kept in localStorage, and a
// small hook (window.longbarTest, set up by index.html) for the browser test.
// `?autopilot=1` hands the pointer to the simulator's autopilot; with `&fast=1`
// it plays four game frames per display refresh and draws the last, which the
// browser test uses, as the CPU's WebGL draws slowly.

#define GLFW_INCLUDE_NONE  // GL comes from engine/render/gl/GlApi.h
#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/web/DurableFiles.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/DeviceInputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/look/GameLook.h"
#include "game/runner/PlayerController.h"
#include "platform/Platform.h"
#include "platform/web/WebVibrator.h"

// JavaScript, kept as written.

// clang-format off
// A page address flag such as ?autopilot=1.
EM_JS(int, lb_web_url_flag, (const char* name), {
    return new URLSearchParams(location.search).get(UTF8ToString(name)) === "1" ? 1 : 0;
});
// Where the canvas stands in the page, in CSS pixels.
EM_JS(double, lb_web_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, lb_web_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
// clang-format on

namespace longbar {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataFolder = "/data/longbar";
constexpr const char* kAssets = "/assets";
constexpr const char* kFont = "/fonts/DejaVuSans.ttf";

// The one game of the page; the browser calls back into it from its event
// loop, which has no user pointer of its own for the frame function.
struct WebGame {
    GLFWwindow* window = nullptr;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<eng::gl::GlRenderer> renderer;
    std::unique_ptr<sim::Autopilot> pilot;
    WebVibrator vibrator;
    eng::DeviceInputSource device;
    int width = 0, height = 0;
    double scale = 1;
    double last = 0;
    int framesPerRefresh = 1;  // under the autopilot only
    bool finished = false;
    bool died = false;
    long frames = 0;
};

WebGame* gGame = nullptr;  // the page's single game, made in main, never freed

// The canvas's backing size follows its CSS size times the pixel density,
// which index.html sets; the game sees the change at the next frame.
void FollowCanvasSize(WebGame& game) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = static_cast<int>(cssW * ratio + 0.5), h = static_cast<int>(cssH * ratio + 0.5);
    if (w <= 0 || h <= 0 || (w == game.width && h == game.height)) return;
    game.width = w;
    game.height = h;
    game.scale = ratio;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    game.device.Resize(w, h, static_cast<float>(ratio), static_cast<float>(ratio));
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!gGame || gGame->pilot) return EM_FALSE;
    eng::DeviceInputSource& d = gGame->device;
    const double x = e->targetX, y = e->targetY;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) d.MouseMove(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) d.MouseButton(e->button, true, x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) d.MouseButton(e->button, false, x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) d.MouseLeave();
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!gGame || gGame->pilot) return EM_FALSE;
    eng::DeviceInputSource& d = gGame->device;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        // Measured from the canvas's own place in the page, so the position
        // does not depend on how this emcc fills a touch's targetX/Y.
        const double x = t.clientX - lb_web_canvas_left(), y = t.clientY - lb_web_canvas_top();
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) d.TouchBegin(t.identifier, x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) d.TouchMove(t.identifier, x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            d.TouchEnd(t.identifier, x, y);
        }
    }
    // Taken: the page must not scroll or send the mouse events a browser
    // makes up from a touch.
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // Leaving the tab is leaving the app on a phone.
    if (gGame && gGame->host) gGame->host->Engine().SetPaused(e->hidden != 0);
    return EM_FALSE;
}

void Frame() {
    WebGame& game = *gGame;
    FollowCanvasSize(game);
    const double now = emscripten_get_now() / 1000.0;
    // A tab in the background gets no frames; its first frame back must not
    // be one long step.
    double dt = now - game.last;
    if (dt > 0.1) dt = 0.1;
    game.last = now;
    if (game.pilot) {
        // The pilot's frames are fixed, so the game plays the same however
        // many of them a refresh takes.
        for (int i = 0; i < game.framesPerRefresh; ++i) {
            game.renderer->SetDrawing(i + 1 == game.framesPerRefresh);
            game.host->Frame(1.0 / 60.0);
        }
    } else {
        game.host->Frame(dt);
    }
    ++game.frames;
}

bool UrlHas(const char* flag) {
    return lb_web_url_flag(flag) != 0;
}

int Start() {
    std::error_code ec;
    std::filesystem::create_directories(kDataFolder, ec);
    web::InstallDurableFiles(kDataFolder);

    if (!glfwInit()) {
        std::fprintf(stderr, "longbar: no GLFW\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    gGame = new WebGame();  // NOLINT(cppcoreguidelines-owning-memory): lives as long as the page
    WebGame& game = *gGame;
    game.window = glfwCreateWindow(390, 844, "Longbar", nullptr, nullptr);
    if (!game.window) {
        std::fprintf(stderr, "longbar: no WebGL 2 context\n");
        return 1;
    }
    glfwMakeContextCurrent(game.window);

    GameHostOptions options;
    options.dataDir = kDataFolder;
    options.assetsRoot = kAssets;
    options.sceneList = std::string(kAssets) + "/scenes/list.json";
    options.audio = std::make_unique<eng::OpenAlBackend>();
    // The reminders' file is written whole, outside SQLite.
    options.fileWritten = [](const std::filesystem::path& file) { web::KeepFile(file.string()); };
    // The player closes the ads; under the autopilot they play themselves out.
    options.viewerClosesAds = !UrlHas("autopilot");
    options.systemStore = true;
    game.host = std::make_unique<GameHost>(std::move(options));
    GameHost& host = *game.host;
    Platform::SetVibrator(&game.vibrator);
    eng::Engine& engine = host.Engine();
    engine.GetTrace().SetSink([&game](const nlohmann::json& event) {
        const std::string& kind = event["ev"].get_ref<const std::string&>();
        if (kind == "finish_landing") game.finished = true;
        if (kind == "death") game.died = true;
    });
    if (UrlHas("autopilot")) {
        game.pilot = std::make_unique<sim::Autopilot>(engine);
        if (UrlHas("fast")) game.framesPerRefresh = 4;
        host.SetInputSource(game.pilot.get());
    } else {
        host.SetInputSource(&game.device);
    }

    RegisterGameLook(engine);
    game.renderer = std::make_unique<eng::gl::GlRenderer>(engine);
    if (!game.renderer->Init(kFont)) return 1;
    engine.AddSystem(game.renderer.get());

    FollowCanvasSize(game);
    host.Input().FeedScreenSize(game.width, game.height);

    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);

    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "longbar: %s\n", error.c_str());
        return 1;
    }
    game.last = emscripten_get_now() / 1000.0;
    return 0;
}

}  // namespace
}  // namespace longbar

// The test hook's readings (index.html wraps them as window.longbarTest).
extern "C" {
EMSCRIPTEN_KEEPALIVE double lb_test_runner_x() {
    using longbar::PlayerController;
    const PlayerController* runner = PlayerController::Instance.Get();
    return runner ? runner->transform().Position().x : 0.0;
}
EMSCRIPTEN_KEEPALIVE int lb_test_has_runner() {
    return longbar::PlayerController::Instance.Get() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int lb_test_finished() {
    return longbar::gGame && longbar::gGame->finished ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int lb_test_died() {
    return longbar::gGame && longbar::gGame->died ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double lb_test_frames() {
    return longbar::gGame ? static_cast<double>(longbar::gGame->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* lb_test_scene() {
    static std::string name;  // the page's one reading, copied out at once by the caller
    name = longbar::gGame && longbar::gGame->host ? eng::SceneManager::ActiveSceneName() : "";
    return name.c_str();
}
EMSCRIPTEN_KEEPALIVE int lb_test_pref_int(const char* key, int fallback) {
    if (!longbar::gGame || !longbar::gGame->host) return fallback;
    return longbar::gGame->host->Prefs().GetInt(key, fallback);
}
// A write through the game's own store, as the game makes them.
EMSCRIPTEN_KEEPALIVE int lb_test_set_pref_int(const char* key, int value) {
    if (!longbar::gGame || !longbar::gGame->host) return 0;
    return longbar::gGame->host->Prefs().SetInt(key, value) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int lb_test_paused() {
    return longbar::gGame && longbar::gGame->host && longbar::gGame->host->Engine().Paused() ? 1
                                                                                             : 0;
}
}

int main() {
    if (longbar::Start() != 0) return 1;
    // The browser owns the loop: the same frame as the desktop's, once per
    // display refresh.
    emscripten_set_main_loop(longbar::Frame, 0, false);
    return 0;
}
