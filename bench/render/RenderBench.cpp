// Renders a level-sized course in the game's looks (BenchCourse) and prints, per frame, the CPU
// time spent building and submitting it (GlRenderer's own clock, which stops
// before any wait for the GPU), the time glFinish then waits, and the draw
// calls; the same frames without shadows, with a HUD-sized canvas (engine/ui)
// on top, and held still (a paused game: nothing moves, so the shadow map is
// not drawn again), and the ratios of the CPU figures from this one run.
// Figures are printed, never asserted. Needs a display (xvfb-run -a).

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/render/BenchCourse.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/look/GameLook.h"

namespace {

// CPU time the calling thread has used: unlike the wall clock it leaves out
// the time a software GL's rasterising threads take the core from it, or the
// thread sleeps on a fence, which on a phone's GPU is not the CPU's work.
double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// About what a level's screens hold at once: a top bar with counters and a
// progress bar, a few panels with labels and a row of buttons.
eng::GameObject* BuildHud(eng::Engine& engine) {
    eng::GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto element = [&](const char* name, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
        eng::GameObject* o = engine.CreateGameObject(name, &canvas->transform());
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    };
    for (int i = 0; i < 12; ++i) {
        const float x = -450 + 82 * static_cast<float>(i);
        auto* panel = element("Panel", {0.5f, 0.2f}, {x, 0}, {76, 120})->AddComponent<eng::Image>();
        panel->rounded = 20;
        panel->color = {0, 0, 0, 0.35f};
        auto* label = element("Label", {0.5f, 0.2f}, {x, 0}, {76, 120})->AddComponent<eng::Text>();
        label->text = std::to_string(i * 25);
        label->fontSize = 40;
        auto* gem = element("Gem", {0.5f, 0.3f}, {x, 0}, {60, 60})->AddComponent<eng::Image>();
        gem->sprite = "gem";
    }
    auto* bar = element("Progress", {0.5f, 1}, {0, -160}, {900, 40})->AddComponent<eng::Image>();
    bar->type = eng::ImageType::Filled;
    bar->fillAmount = 0.4f;
    bar->rounded = 20;
    auto* title = element("Title", {0.5f, 1}, {0, -300}, {900, 160})->AddComponent<eng::Text>();
    title->text = "Tap to start and hold the stick on both rails";
    title->fontSize = 64;
    return canvas;
}

}  // namespace

int main() {
    if (!glfwInit()) {
        std::printf("render bench: skipped, no display (run under xvfb-run -a)\n");
        return 0;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
    if (!window) {
        std::printf("render bench: skipped, no OpenGL 3.3 core context\n");
        glfwTerminate();
        return 0;
    }
    glfwMakeContextCurrent(window);
    {
        const int w = 540, h = 960;
        eng::EngineConfig config;
        config.logToStderr = false;
        eng::Engine engine(config);
        longbar::RegisterGameLook(engine);
        eng::gl::GlRenderer renderer(engine);
        renderer.Init(LB_FONT_FILE);
        eng::gl::RenderTarget target;
        target.Create(w, h);
        target.Bind();
        eng::InputSystem input(engine);
        input.FeedScreenSize(w, h);
        eng::GameObject* hud = BuildHud(engine);
        bench::CourseOptions options;
        options.segments = 5;
        bench::BenchCourse bed = bench::BenchCourse::Build(engine, options);
        bed.trail->SetEmitting(true);
        renderer.AddOverlay([](eng::gl::UiPainter& ui, int, int height) {
            ui.RoundedRect(180, static_cast<float>(height) - 80, 180, 46, 23, {0, 0, 0, 0.35f});
            ui.TextInBox("LEVEL 12", 180, static_cast<float>(height) - 80, 180, 46, 26,
                         {1, 1, 1, 1});
        });
        struct Result {
            double mean = 0, median = 0, p95 = 0, max = 0, gpuWait = 0, thread = 0;
            int drawCalls = 0, instances = 0, uiElements = 0, casters = 0;
        };
        const int frames = 300;
        auto measure = [&](bool withUi, bool shadows, bool still = false) {
            hud->SetActive(withUi);
            renderer.SetShadows(shadows);
            std::vector<double> cpu, gpuWait, thread;
            Result r;
            for (int i = 0; i < frames; ++i) {
                if (!still || i == 0) {
                    float z = 4 + static_cast<float>(still ? 100 : i) * 0.4f;
                    bed.runner->transform().SetPosition({0, 0, z});
                    bed.FollowWithCamera({0, 0, z});
                    engine.Frame(1.0 / 60.0);  // no renderer system added: draw below, timed alone
                }
                const double threadStart = ThreadMilliseconds();
                renderer.RenderFrame(w, h);
                const double threadSpent = ThreadMilliseconds() - threadStart;
                auto start = std::chrono::steady_clock::now();
                glFinish();
                double wait = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
                if (i >= 30) {  // after warm-up
                    cpu.push_back(renderer.Stats().cpuMilliseconds);
                    thread.push_back(threadSpent);
                    gpuWait.push_back(wait);
                }
                r.drawCalls = std::max(r.drawCalls, renderer.Stats().drawCalls);
                r.instances = std::max(r.instances, renderer.Stats().instances);
                r.casters = std::max(r.casters, renderer.Stats().shadowCasters);
                r.uiElements = renderer.Ui().ElementsPainted();
            }
            std::sort(cpu.begin(), cpu.end());
            std::sort(gpuWait.begin(), gpuWait.end());
            std::sort(thread.begin(), thread.end());
            r.thread = thread[thread.size() / 2];
            for (double c : cpu) r.mean += c;
            r.mean /= static_cast<double>(cpu.size());
            r.median = cpu[cpu.size() / 2];
            r.p95 = cpu[cpu.size() * 95 / 100];
            r.max = cpu.back();
            r.gpuWait = gpuWait[gpuWait.size() / 2];
            return r;
        };
        const Result bare = measure(false, true);
        const Result flat = measure(false, false);
        const Result ui = measure(true, true);
        const Result still = measure(false, true, true);
        std::printf("render bench: %d static pieces, %d frames at %dx%d\n", bed.staticPieces,
                    frames - 30, w, h);
        for (const auto& [name, r] :
             {std::pair{"course", bare}, std::pair{"no shadows", flat},
              std::pair{"course + HUD", ui}, std::pair{"held still", still}}) {
            std::printf(
                "  %-13s CPU per frame (excluding GPU wait): mean %.3f ms, median %.3f ms, "
                "p95 %.3f ms, max %.3f ms; the drawing thread's own CPU time median %.3f ms; "
                "glFinish wait (software GL here) median %.3f ms; draw calls at most %d (goal <= "
                "150); instances up to %d; shadow casters up to %d; UI elements %d\n",
                name, r.mean, r.median, r.p95, r.max, r.thread, r.gpuWait, r.drawCalls, r.instances,
                r.casters, r.uiElements);
        }
        std::printf("  HUD cost: median CPU with / without = %.2f\n", ui.median / bare.median);
        std::printf(
            "  shadow cost: median CPU with / without = %.2f, mean %.2f, draw calls %d / %d\n",
            bare.median / flat.median, bare.mean / flat.mean, bare.drawCalls, flat.drawCalls);
        std::printf("  held still / running, median CPU = %.2f\n", still.median / bare.median);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
