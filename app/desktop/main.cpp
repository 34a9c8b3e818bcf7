// The desktop game: a portrait GLFW window running the engine's frame loop,
// with the mouse (or the first touch) as the pointer, Space and Esc, and a
// screenshot mode for checking the look without a screen.

#define GLFW_INCLUDE_NONE  // GL comes from engine/render/gl/GlApi.h
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop/DemoRunner.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/DeviceInputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/Testbed.h"

namespace longbar {
namespace {

struct App {
    eng::DeviceInputSource device;
    eng::Engine* engine = nullptr;
    bool pausedByFocus = false;
};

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

App& AppOf(GLFWwindow* w) {
    return *static_cast<App*>(glfwGetWindowUserPointer(w));
}

void InstallCallbacks(GLFWwindow* window) {
    glfwSetCursorPosCallback(
        window, [](GLFWwindow* w, double x, double y) { AppOf(w).device.MouseMove(x, y); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        AppOf(w).device.MouseButton(button, action == GLFW_PRESS, x, y);
    });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        if (!entered) AppOf(w).device.MouseLeave();
    });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        if (action == GLFW_REPEAT) return;
        App& app = AppOf(w);
        // Esc is the application's pause, as leaving the app is on a phone.
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
            app.engine->SetPaused(!app.engine->Paused());
            app.pausedByFocus = false;
        }
        eng::Key k = ToKey(key);
        if (k != eng::Key::None) app.device.KeyEvent(k, action == GLFW_PRESS);
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        App& app = AppOf(w);
        if (!focused && !app.engine->Paused()) {
            app.engine->SetPaused(true);
            app.pausedByFocus = true;
        } else if (focused && app.pausedByFocus) {
            app.engine->SetPaused(false);
            app.pausedByFocus = false;
        }
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        int ww = 1, wh = 1;
        glfwGetWindowSize(w, &ww, &wh);
        AppOf(w).device.Resize(width, height,
                               static_cast<float>(width) / static_cast<float>(ww > 0 ? ww : 1),
                               static_cast<float>(height) / static_cast<float>(wh > 0 ? wh : 1));
        eng::Camera::SetScreenSize(width, height);
    });
}

// Drawn over the course until the game's own screens are wired in.
void DemoOverlay(eng::gl::UiPainter& ui, int width, int height, const eng::Engine& engine) {
    float s = static_cast<float>(width) / 540.0f;
    ui.RoundedRect(width * 0.5f - 90 * s, height - 80 * s, 180 * s, 46 * s, 23 * s,
                   {0, 0, 0, 0.35f});
    ui.TextInBox("LEVEL 1", width * 0.5f - 90 * s, height - 80 * s, 180 * s, 46 * s, 26 * s,
                 {1, 1, 1, 1});
    ui.RoundedRect(width - 150 * s, height - 80 * s, 130 * s, 46 * s, 23 * s, {0, 0, 0, 0.35f});
    ui.Sprite("gem", width - 145 * s, height - 75 * s, 36 * s, 36 * s, {0.3f, 0.95f, 0.85f, 1});
    ui.Text("125", width - 100 * s, height - 66 * s, 26 * s, {1, 1, 1, 1});
    ui.RoundedRect(40 * s, height - 112 * s, width - 80 * s, 14 * s, 7 * s, {1, 1, 1, 0.45f});
    ui.FilledRect(40 * s, height - 112 * s, width - 80 * s, 14 * s, 0.35f, true, 7 * s,
                  {1.0f, 0.8f, 0.15f, 1});
    if (engine.Paused()) {
        ui.Rect(0, 0, static_cast<float>(width), static_cast<float>(height), {0, 0, 0, 0.45f});
        ui.TextInBox("PAUSED", 0, 0, static_cast<float>(width), static_cast<float>(height), 56 * s,
                     {1, 1, 1, 1});
    }
}

int Run(const DesktopOptions& options) {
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
    glfwWindowHint(GLFW_SAMPLES, 4);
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

    int status = 0;
    {
        App app;
        eng::Engine engine;
        app.engine = &engine;
        eng::InputSystem input(engine, &app.device);
        eng::gl::GlRenderer renderer(engine);
        if (!renderer.Init(LB_FONT_FILE)) {
            glfwDestroyWindow(window);
            glfwTerminate();
            return 1;
        }
        engine.AddSystem(&renderer);
        glfwSetWindowUserPointer(window, &app);
        InstallCallbacks(window);

        int fbw = 0, fbh = 0;
        glfwGetFramebufferSize(window, &fbw, &fbh);
        if (shooting) {
            fbw = options.width;
            fbh = options.height;
        }
        app.device.Resize(fbw, fbh);
        eng::Camera::SetScreenSize(fbw, fbh);

        // The game's boot (scenes, stores, services) plugs in here; until then
        // the window runs the render testbed course.
        eng::GameObject* demo = engine.CreateGameObject("Demo");
        auto* runner = demo->AddComponent<DemoRunner>();
        runner->bed = eng::gl::Testbed::Build(engine, {});
        renderer.AddOverlay(
            [&engine](eng::gl::UiPainter& ui, int w, int h) { DemoOverlay(ui, w, h, engine); });
        if (options.level >= 0)
            eng::Log::Info("--level " + std::to_string(options.level) + ": no level scenes yet");
        if (!options.dataDir.empty()) eng::Log::Info("data folder: " + options.dataDir);

        if (shooting) {
            // Offscreen at the requested size, fixed steps, so the picture is
            // the same on every machine.
            eng::gl::RenderTarget target;
            if (!target.Create(fbw, fbh)) return 1;
            target.Bind();
            for (int i = 0; i < options.frames; ++i) engine.Frame(1.0 / 60.0);
            glFinish();
            eng::gl::Image image = eng::gl::ReadPixels(fbw, fbh);
            status = eng::gl::WritePng(image, options.screenshot) ? 0 : 1;
            std::printf("longbar: %s after %d frames, %d draw calls\n", options.screenshot.c_str(),
                        options.frames, renderer.Stats().drawCalls);
        } else {
            double last = glfwGetTime();
            while (!glfwWindowShouldClose(window) && !engine.QuitRequested()) {
                glfwPollEvents();
                double now = glfwGetTime();
                engine.Frame(now - last);
                last = now;
                glfwSwapBuffers(window);
            }
            engine.Quit();
        }
        engine.RemoveSystem(&renderer);
    }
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
