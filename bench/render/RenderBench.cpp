// Renders the testbed course at level size and prints, per frame, the CPU
// time spent building and submitting it (GlRenderer's own clock, which stops
// before any wait for the GPU), the time glFinish then waits, and the draw
// calls. Figures are printed, never asserted. Needs a display (xvfb-run -a).

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/Testbed.h"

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
        eng::gl::GlRenderer renderer(engine);
        renderer.Init(LB_FONT_FILE);
        eng::gl::RenderTarget target;
        target.Create(w, h);
        target.Bind();
        eng::Camera::SetScreenSize(w, h);
        eng::gl::TestbedOptions options;
        options.segments = 5;
        eng::gl::Testbed bed = eng::gl::Testbed::Build(engine, options);
        bed.trail->SetEmitting(true);
        renderer.AddOverlay([](eng::gl::UiPainter& ui, int, int height) {
            ui.RoundedRect(180, static_cast<float>(height) - 80, 180, 46, 23, {0, 0, 0, 0.35f});
            ui.TextInBox("LEVEL 12", 180, static_cast<float>(height) - 80, 180, 46, 26,
                         {1, 1, 1, 1});
        });
        std::vector<double> cpu, gpuWait;
        int drawCalls = 0, instances = 0;
        const int frames = 300;
        for (int i = 0; i < frames; ++i) {
            float z = 4 + static_cast<float>(i) * 0.4f;
            bed.runner->transform().SetPosition({0, 0, z});
            bed.FollowWithCamera({0, 0, z});
            engine.Frame(1.0 / 60.0);  // no renderer system added: draw below, timed alone
            renderer.RenderFrame(w, h);
            auto start = std::chrono::steady_clock::now();
            glFinish();
            double wait =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (i >= 30) {  // after warm-up
                cpu.push_back(renderer.Stats().cpuMilliseconds);
                gpuWait.push_back(wait);
            }
            drawCalls = std::max(drawCalls, renderer.Stats().drawCalls);
            instances = std::max(instances, renderer.Stats().instances);
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(gpuWait.begin(), gpuWait.end());
        double mean = 0;
        for (double c : cpu) mean += c;
        mean /= static_cast<double>(cpu.size());
        std::printf("render bench: %d static pieces, %d frames at %dx%d\n", bed.staticPieces,
                    frames - 30, w, h);
        std::printf(
            "  CPU per frame (excluding GPU wait): mean %.3f ms, median %.3f ms, p95 %.3f ms\n",
            mean, cpu[cpu.size() / 2], cpu[cpu.size() * 95 / 100]);
        std::printf("  glFinish wait afterwards (software GL here): median %.3f ms\n",
                    gpuWait[gpuWait.size() / 2]);
        std::printf("  draw calls per frame: at most %d (goal <= 150); instances up to %d\n",
                    drawCalls, instances);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
