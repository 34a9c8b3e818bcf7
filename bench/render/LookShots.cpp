// Pictures of the shipped game at the moments a player judges its look by:
// for each level asked for, the autopilot plays it twice from a fresh data
// folder with the same seed. The first run, headless, notes the frames of the
// moments (the start, a stick pickup coming up, the first saw cut, the stick
// over lava, the stair); the second renders every frame as the desktop does
// and writes a PNG at each of them. Gameplay is deterministic, so the same
// moments land on the same frames whatever the renderer draws, which makes
// the pictures of two builds comparable side by side. Also the boot scene.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/render/look_shots OUT_DIR
//   [SCENE...]
//
// Writes OUT_DIR/boot.png and OUT_DIR/level<N>_<moment>.png, and prints the
// frame and draw calls of each.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/sim/HumanBot.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "game/flow/GameManager.h"
#include "game/look/GameLook.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kMaxFrames = 60 * 40;

struct Moment {
    const char* name;
    const char* event;  // the first trace event of this kind places it
    int offset;         // frames after that event (negative: before it)
};

// What a player should be able to read at each moment.
constexpr Moment kMoments[] = {
    {"start", "runner_start", -1},  // the course and the prompt before the first drag
    {"pickup", "pickup", -40},      // a stick pickup two thirds of a second ahead
    {"taken", "pickup", 12},        // its glow and "+N" as the runner takes it
    {"cut", "cut", 4},              // the saw cutting and what flies off it
    {"lava", "lava_tick", 6},       // the stick over lava, melting
    {"stair", "finish_landing", 40},
};

struct Run {
    std::map<std::string, int> firstFrame;  // event kind -> frame
    int frame = 0;
};

// Plays `scene` to its end (or kMaxFrames); with a renderer, writes the
// pictures at `shots` (frame -> file).
// `human` > 0: the noisy player with that seed instead of the autopilot.
bool Play(int scene, const std::filesystem::path& dataDir, bool draw,
          const std::map<int, std::string>& shots, Run& run, uint64_t human = 0) {
    longbar::GameHostOptions options;
    options.dataDir = dataDir;
    options.logToStderr = false;
    longbar::GameHost host(std::move(options));
    eng::Engine& engine = host.Engine();
    if (scene > 0) host.Prefs().SetInt(longbar::GameManager::LEVELKEY.name, scene);
    longbar::sim::Autopilot pilot(engine);
    longbar::sim::HumanBot person(engine, human, 1.0 / 60.0);
    if (scene > 0)
        host.SetInputSource(human > 0 ? static_cast<eng::InputSource*>(&person) : &pilot);
    engine.GetTrace().SetSink([&](const nlohmann::json& event) {
        const std::string& kind = event["ev"].get_ref<const std::string&>();
        run.firstFrame.try_emplace(kind, run.frame);
    });
    std::unique_ptr<eng::gl::GlRenderer> renderer;
    if (draw) {
        longbar::RegisterGameLook(engine);
        renderer = std::make_unique<eng::gl::GlRenderer>(engine);
        if (!renderer->Init(LB_FONT_FILE)) return false;
        engine.AddSystem(renderer.get());
    }
    host.Input().FeedScreenSize(kWidth, kHeight);
    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "look_shots: %s\n", error.c_str());
        return false;
    }
    const int last = shots.empty() ? kMaxFrames : shots.rbegin()->first;
    for (run.frame = 1; run.frame <= last; ++run.frame) {
        host.Frame(1.0 / 60.0);
        auto shot = shots.find(run.frame);
        if (renderer && shot != shots.end()) {
            renderer->Render();
            eng::gl::Image image = eng::gl::ReadPixels(kWidth, kHeight);
            eng::gl::WritePng(image, shot->second);
            std::printf("  %-28s frame %5d, %3d draw calls\n",
                        std::filesystem::path(shot->second).filename().c_str(), run.frame,
                        renderer->Stats().drawCalls);
        }
        // The headless pass stops a while after the run's end, past the stair's moment.
        const auto end = run.firstFrame.find(run.firstFrame.count("death") ? "death" : "win");
        if (!draw && end != run.firstFrame.end() && run.frame > end->second + 60) break;
    }
    if (renderer) engine.RemoveSystem(renderer.get());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: look_shots OUT_DIR [SCENE_INDEX...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::vector<int> scenes;
    for (int i = 2; i < argc; ++i) scenes.push_back(std::atoi(argv[i]));
    if (scenes.empty()) scenes = {1, 3, 8};

    if (!glfwInit()) {
        std::printf("look_shots: no display (run under xvfb-run -a)\n");
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "shots", nullptr, nullptr);
    if (!window) {
        std::printf("look_shots: no OpenGL 3.3 core context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    int status = 0;
    {
        eng::gl::RenderTarget target;
        target.Create(kWidth, kHeight);
        target.Bind();
        const std::filesystem::path temp =
            std::filesystem::temp_directory_path() / ("look_shots_" + std::to_string(getpid()));
        int runIndex = 0;
        auto fresh = [&] {
            std::filesystem::path dir = temp / std::to_string(runIndex++);
            std::filesystem::remove_all(dir);
            return dir;
        };
        Run boot;  // halfway through the boot scene's two seconds
        if (!Play(0, fresh(), true, {{60, (out / "boot.png").string()}}, boot)) status = 1;
        for (int scene : scenes) {
            Run first;
            if (!Play(scene, fresh(), false, {}, first)) {
                status = 1;
                continue;
            }
            std::map<int, std::string> shots;
            for (const Moment& m : kMoments) {
                auto at = first.firstFrame.find(m.event);
                if (at == first.firstFrame.end()) continue;
                const int frame = std::max(1, at->second + m.offset);
                shots[frame] =
                    (out / ("level" + std::to_string(scene) + "_" + m.name + ".png")).string();
            }
            Run second;
            if (!Play(scene, fresh(), true, shots, second)) status = 1;
            // The autopilot steers clear of saws where it can; a noisy player
            // that runs into one shows the cut.
            if (first.firstFrame.count("cut")) continue;
            for (uint64_t seed = 1; seed <= 12; ++seed) {
                Run person;
                if (!Play(scene, fresh(), false, {}, person, seed)) break;
                auto cut = person.firstFrame.find("cut");
                if (cut == person.firstFrame.end()) continue;
                const std::string file =
                    (out / ("level" + std::to_string(scene) + "_cut.png")).string();
                Run shot;
                if (!Play(scene, fresh(), true, {{cut->second + 4, file}}, shot, seed)) status = 1;
                break;
            }
        }
        std::filesystem::remove_all(temp);
        eng::gl::RenderTarget::BindDefault();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
