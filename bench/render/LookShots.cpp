// Pictures of the shipped game at the moments a player judges its look by:
// for each level asked for, the autopilot plays it twice from a fresh data
// folder with the same seed. The first run, headless, notes the frames of the
// moments (the start, a stick pickup coming up, the first saw cut, the stick
// over lava, the stair); the second renders every frame as the desktop does
// and writes a PNG at each of them. Gameplay is deterministic, so the same
// moments land on the same frames whatever the renderer draws, which makes
// the pictures of two builds comparable side by side. Also the boot scene,
// and a staged moment for the camera's framing: early in the run the runner
// is put at the widest lane any level uses with a stick of the zoom length,
// the widest view the normal framing has to hold.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/render/look_shots
//   [--size WxH] OUT_DIR [SCENE...]
//
// Writes OUT_DIR/boot.png and OUT_DIR/level<N>_<moment>.png, and prints the
// frame and draw calls of each. The pictures are 540x960 unless --size says.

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
#include "game/runner/CameraController.h"
#include "game/runner/PlayerController.h"

namespace {

int gWidth = 540;
int gHeight = 960;
constexpr int kMaxFrames = 60 * 40;

// The staged framing moment: the runner this far right of the centre line
// (the farthest a pickup, gem or rail stands from it in any level) holding a
// stick of the zoom length, shot once the camera has settled behind it.
constexpr float kWidestLane = 3.7f;
constexpr int kEdgeStage = 10;  // frames after the run starts
constexpr int kEdgeShot = 50;   // before the first pickup of levels 1, 3 and 7

// Feeds nothing: the staged runner keeps the lane it was put in.
struct NoInput final : eng::InputSource {
    void Pump(eng::InputSystem&, double) override {}
};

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
// `stageAt` > 0: at that frame the runner is put at the widest lane with a
// stick of the zoom length and input stops.
bool Play(int scene, const std::filesystem::path& dataDir, bool draw,
          const std::map<int, std::string>& shots, Run& run, uint64_t human = 0, int stageAt = 0) {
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
    NoInput idle;
    host.Input().FeedScreenSize(gWidth, gHeight);
    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "look_shots: %s\n", error.c_str());
        return false;
    }
    const int last = shots.empty() ? kMaxFrames : shots.rbegin()->first;
    for (run.frame = 1; run.frame <= last; ++run.frame) {
        if (run.frame == stageAt) {
            if (longbar::PlayerController* runner = longbar::PlayerController::Instance) {
                host.SetInputSource(&idle);
                const eng::Vec3 at = runner->transform().Position();
                runner->Teleport({kWidestLane, at.y, at.z});
                runner->SetStickLength(longbar::CameraController::kZoomLength / 2);
            }
        }
        host.Frame(1.0 / 60.0);
        auto shot = shots.find(run.frame);
        if (renderer && shot != shots.end()) {
            renderer->Render();
            eng::gl::Image image = eng::gl::ReadPixels(gWidth, gHeight);
            eng::gl::WritePng(image, shot->second);
            std::printf("  %-28s frame %5d, %3d draw calls\n",
                        std::filesystem::path(shot->second).filename().c_str(), run.frame,
                        renderer->Stats().drawCalls);
            const longbar::PlayerController* runner = longbar::PlayerController::Instance;
            if (stageAt > 0 && runner) {
                std::printf("  %-28s runner at x %.2f, stick %.2f long\n", "",
                            runner->transform().Position().x, runner->StickLength());
            }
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
    int argAt = 1;
    if (argc > 2 && std::string(argv[1]) == "--size") {
        if (std::sscanf(argv[2], "%dx%d", &gWidth, &gHeight) != 2 || gWidth < 16 || gHeight < 16 ||
            gWidth > 8192 || gHeight > 8192) {
            std::fprintf(stderr, "look_shots: --size wants WxH, for example 390x844\n");
            return 2;
        }
        argAt = 3;
    }
    if (argc <= argAt) {
        std::fprintf(stderr, "usage: look_shots [--size WxH] OUT_DIR [SCENE_INDEX...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[argAt];
    std::filesystem::create_directories(out);
    std::vector<int> scenes;
    for (int i = argAt + 1; i < argc; ++i) scenes.push_back(std::atoi(argv[i]));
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
        target.Create(gWidth, gHeight);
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
            if (auto start = first.firstFrame.find("runner_start");
                start != first.firstFrame.end()) {
                const int stage = start->second + kEdgeStage;
                const std::string file =
                    (out / ("level" + std::to_string(scene) + "_edge.png")).string();
                Run staged;
                if (!Play(scene, fresh(), true, {{start->second + kEdgeShot, file}}, staged, 0,
                          stage))
                    status = 1;
            }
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
