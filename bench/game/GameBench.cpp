// The whole game's frame on every shipped level, from recorded input.
//
// First the autopilot plays each level of the scene list as --play-levels
// does (a fresh data folder per level, the saved level set before boot, the
// boot scene handing over) while a RecordingInputSource writes down its
// input. Then those recordings are replayed, with no autopilot, through a
// ScriptedInputSource, for exactly the frames they were recorded over: once
// on the level as shipped, and then with the level's course copied after the
// finish so that it holds 4 and 16 times the pieces, all of them far from the
// runner. Each replay is checked to end as its recording did.
//
// Printed, from this one run: frames; heap allocations per frame in steady
// state (from 30 frames after the runner starts to the level's end), mean and
// worst frame, counted on the game's thread by the operator new of this
// binary, with no trace sink installed and then with one that turns every
// event into a line of text as --trace does; Bullet's own allocations; the time
// of the engine and the game per frame over Bullet's step time (the physics
// world's profiling clock around stepSimulation); the realtime factor, game
// seconds over wall seconds, of the replays and of the autopilot pass; the
// per-frame cost at each course size; and the first level frame: the frame
// in which the boot scene hands over to the level (its load) and the frame
// after it, for the first level of the process (nothing made yet) and the
// worst of the others; and per steady frame, how many of the piece motions
// filed were posed (those the cameras reach). Nothing is asserted: run it pinned
// to one core (taskset -c N) and read the ratios.
//
// `bench_game --list-allocations` lists instead, for every replay and every
// level, the steady frames that allocated, each with the call stacks of its
// allocations (a backtrace per allocation, symbols as exported by this
// binary): the way to find what still allocates.

#include <LinearMath/btAlignedAllocator.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/sim/LevelRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/course/FinishStep.h"
#include "game/flow/GameManager.h"
#include "game/look/LookMotionSystem.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"

namespace {

// Only the game's thread counts: the host's workers (sound synthesis, the
// outside services' stand-ins) allocate on their own schedule.
thread_local bool tCounting = false;
long gNews = 0;
long gBulletAllocs = 0;

// The listing mode's stacks, kept in storage made before the run so that
// taking them allocates nothing; allocations past its room are counted but
// not traced.
constexpr int kStackDepth = 24;
constexpr int kStacksKept = 512;
struct Stack {
    int depth = 0;
    void* frames[kStackDepth];
};
bool gListing = false;
Stack gStacks[kStacksKept];
int gStackCount = 0;

void NoteAllocation() {
    ++gNews;
    if (!gListing || gStackCount >= kStacksKept) return;
    Stack& s = gStacks[gStackCount++];
    // Not counted while it takes the stack: the first backtrace loads the
    // unwinder, which allocates.
    tCounting = false;
    s.depth = backtrace(s.frames, kStackDepth);
    tCounting = true;
}

void* BulletAlloc(size_t size) {
    if (tCounting) ++gBulletAllocs;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (tCounting) NoteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (tCounting) NoteAllocation();
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDt = 1.0 / 60;
constexpr uint64_t kSeed = 1;
// Frames after the start tap before a frame counts as steady.
constexpr long kSettleFrames = 30;
// As --play-levels: a level that has not started by then never will, and a
// run is over after this much play.
constexpr double kStartDeadline = 10;
constexpr double kPlayLimit = 120;

// A fresh saved-state folder per run, removed after it.
struct FreshFolder {
    std::filesystem::path path;
    FreshFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longbar-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~FreshFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// How a run ended, to tell a faithful replay from one that drifted.
struct Ending {
    long frames = 0;
    longbar::RunnerState state = longbar::RunnerState::Waiting;
    eng::Vec3 position{0, 0, 0};
    int sticks = 0;
    int gems = 0;
    bool operator==(const Ending&) const = default;
};

struct Figures {
    long frames = 0;
    double wall = 0;  // seconds in Frame, all frames
    long steadyFrames = 0;
    double steadyWall = 0;
    double steadyBullet = 0;
    long steadyNews = 0;
    long allocatingFrames = 0;  // steady frames that allocated
    long worstNews = 0;
    std::string worstAt;  // level and frame of the worst
    long steadyBulletAllocs = 0;
    size_t colliders = 0;  // at the level's end, the largest of the runs
    long posedLooks = 0;   // piece motions posed, and filed, over the steady frames
    long filedLooks = 0;
    int pieces = 0;  // course pieces of the largest level
    // The switch from the boot scene to the level: the frame that loads it
    // and the one after, the first level's and the worst of the rest.
    double firstSwitch = -1;
    double firstSwitchLoad = 0;
    double worstSwitch = 0;
    double worstSwitchLoad = 0;

    void Add(const Figures& f) {
        frames += f.frames;
        wall += f.wall;
        steadyFrames += f.steadyFrames;
        steadyWall += f.steadyWall;
        steadyBullet += f.steadyBullet;
        steadyNews += f.steadyNews;
        allocatingFrames += f.allocatingFrames;
        steadyBulletAllocs += f.steadyBulletAllocs;
        posedLooks += f.posedLooks;
        filedLooks += f.filedLooks;
        if (f.worstNews > worstNews || worstAt.empty()) {
            worstNews = f.worstNews;
            worstAt = f.worstAt;
        }
        colliders = std::max(colliders, f.colliders);
        pieces = std::max(pieces, f.pieces);
        if (firstSwitch < 0) {
            firstSwitch = f.firstSwitch;
            firstSwitchLoad = f.firstSwitchLoad;
        } else if (f.firstSwitch > worstSwitch) {
            worstSwitch = f.firstSwitch;
            worstSwitchLoad = f.firstSwitchLoad;
        }
    }
};

struct LevelRecording {
    int index = 0;
    std::string scene;
    eng::InputScript script;
    Ending ending;
    // Steady frames of the x1 replay that allocated, with no trace sink and
    // with one.
    long allocatingFrames = 0;
    long tracedAllocatingFrames = 0;
};

// Copies the level's course pieces, all but the finish stair (whose
// creation claims the level's finish and draws from the random stream), so
// that the course holds `size` times its pieces, each copy one course length
// further on. Returns the course's pieces after the copy.
int GrowCourse(eng::Engine& engine, int size) {
    eng::GameObject* course = engine.Find("Course");
    if (!course) return 0;
    std::vector<eng::GameObject*> pieces;
    float end = 0;
    for (eng::Transform* child : course->transform().Children()) {
        end = std::max(end, child->Position().z);
        if (!child->gameObject().GetComponentInChildren<longbar::FinishStep>(true)) {
            pieces.push_back(&child->gameObject());
        }
    }
    const float span = end + 100;  // past the finish stair and its scenery
    for (int k = 1; k < size; ++k) {
        eng::GameObject* copy = engine.CreateGameObject("Course copy " + std::to_string(k));
        copy->transform().SetPosition({0, 0, span * static_cast<float>(k)});
        for (eng::GameObject* piece : pieces) eng::Instantiate(*piece, &copy->transform());
    }
    return static_cast<int>(course->transform().ChildCount()) +
           static_cast<int>(pieces.size()) * (size - 1);
}

// The listing mode's report of one frame: its allocations' stacks, the
// same stack in a row told once with its count, without the two frames of
// the counter itself.
void ListFrame(const std::string& where, long frame, long news) {
    std::printf("%s frame %ld: %ld allocations\n", where.c_str(), frame, news);
    const auto same = [](const Stack& a, const Stack& b) {
        return a.depth == b.depth &&
               std::memcmp(a.frames, b.frames, sizeof(void*) * static_cast<size_t>(a.depth)) == 0;
    };
    for (int i = 0; i < gStackCount;) {
        int run = 1;
        while (i + run < gStackCount && same(gStacks[i], gStacks[i + run])) ++run;
        const Stack& s = gStacks[i];
        std::printf("  %dx\n", run);
        for (int k = 2; k < s.depth; ++k) {
            Dl_info info{};
            const char* name = nullptr;
            char* demangled = nullptr;
            uintptr_t offset = 0;
            if (dladdr(s.frames[k], &info)) {
                offset = reinterpret_cast<uintptr_t>(s.frames[k]) -
                         reinterpret_cast<uintptr_t>(info.dli_fbase);
                if (info.dli_sname) {
                    int status = 0;
                    demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                    name = demangled ? demangled : info.dli_sname;
                }
            }
            std::printf("    %s+0x%lx %s\n", info.dli_fname ? info.dli_fname : "?",
                        static_cast<unsigned long>(offset), name ? name : "?");
            std::free(demangled);
        }
        i += run;
    }
    if (news > gStackCount) std::printf("  (%ld more not kept)\n", news - gStackCount);
}

// One level: recorded from the autopilot when `replay` is null, otherwise
// that recording replayed for its frames on a course of `size` times its
// pieces.
Figures PlayLevel(LevelRecording& level, const LevelRecording* replay, int size, Ending& ending,
                  bool traced = false, bool list = false) {
    Figures f;
    // As the simulator's --trace does: every event becomes a line of text.
    // Made before the host, which may still send events as it goes.
    eng::TraceWriter line;
    FreshFolder folder;
    longbar::GameHostOptions options;
    options.dataDir = folder.path;
    options.seed = kSeed;
    options.logToStderr = false;
    longbar::GameHost host(std::move(options));
    host.Prefs().SetInt(longbar::GameManager::LEVELKEY.name, level.index);

    std::optional<longbar::sim::Autopilot> pilot;
    std::optional<eng::RecordingInputSource> recorder;
    std::optional<eng::ScriptedInputSource> script;
    if (replay) {
        script.emplace(replay->script);
        host.SetInputSource(&*script);
    } else {
        pilot.emplace(host.Engine());
        recorder.emplace(*pilot);
        host.SetInputSource(&*recorder);
    }
    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "game bench: %s\n", error.c_str());
        std::exit(1);
    }
    eng::Engine& engine = host.Engine();
    if (traced)
        engine.GetTrace().SetSink([&line](const nlohmann::json& event) {
            line.Clear();
            line.AppendLine(event);
        });
    eng::PhysicsWorld& world = *eng::PhysicsWorld::For(engine);
    world.SetProfiling(true);

    bool grown = false;
    const int bootScene = engine.ActiveScene();
    long switchFrame = -1;
    long startFrame = -1;
    double startedAt = -1;
    for (long frame = 0;; ++frame) {
        if (replay && frame >= replay->ending.frames) break;
        if (!grown && engine.Find("Course")) {
            f.pieces = GrowCourse(engine, size);
            grown = true;
        }
        const long news0 = gNews, bullet0 = gBulletAllocs;
        gStackCount = 0;
        gListing = list;
        const double bulletSeconds0 = world.Stats().bulletSeconds;
        const Clock::time_point t0 = Clock::now();
        tCounting = true;
        host.Frame(kDt);
        tCounting = false;
        gListing = false;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        f.wall += wall;
        ++f.frames;
        if (switchFrame < 0 && engine.ActiveScene() != bootScene) {
            switchFrame = frame;
            f.firstSwitchLoad = wall;
            f.firstSwitch = wall;
        } else if (switchFrame >= 0 && frame == switchFrame + 1) {
            f.firstSwitch += wall;
        }

        const longbar::PlayerController* runner = longbar::PlayerController::Instance.Get();
        const longbar::RunnerState state = runner ? runner->State() : longbar::RunnerState::Waiting;
        const double now = engine.Clock().time;
        if (startFrame < 0 && state != longbar::RunnerState::Waiting) {
            startFrame = frame;
            startedAt = now;
        }
        if (startFrame >= 0 && frame >= startFrame + kSettleFrames) {
            const long news = gNews - news0;
            ++f.steadyFrames;
            f.steadyWall += wall;
            f.steadyBullet += world.Stats().bulletSeconds - bulletSeconds0;
            f.steadyNews += news;
            if (news > 0) {
                ++f.allocatingFrames;
                if (list) {
                    ListFrame(level.scene + (traced ? " (trace sink)" : "") +
                                  (size > 1 ? " x" + std::to_string(size) : ""),
                              frame, news);
                }
            }
            f.steadyBulletAllocs += gBulletAllocs - bullet0;
            if (const auto* looks = engine.FindExt<longbar::LookMotionSystem>()) {
                f.posedLooks += static_cast<long>(looks->PosedLastFrame());
                f.filedLooks += static_cast<long>(looks->Count());
            }
            if (news > f.worstNews || f.worstAt.empty()) {
                f.worstNews = news;
                f.worstAt = level.scene + " frame " + std::to_string(frame);
            }
        }
        if (!replay) {
            const bool over = state == longbar::RunnerState::Finished ||
                              state == longbar::RunnerState::Dead ||
                              (startFrame >= 0 && now - startedAt > kPlayLimit);
            if (over) break;
            if (startFrame < 0 && now > kStartDeadline) {
                std::fprintf(stderr, "game bench: %s never started\n", level.scene.c_str());
                std::exit(1);
            }
        }
    }

    const longbar::PlayerController* runner = longbar::PlayerController::Instance.Get();
    ending.frames = f.frames;
    ending.state = runner ? runner->State() : longbar::RunnerState::Waiting;
    ending.position = runner ? runner->transform().Position() : eng::Vec3(0, 0, 0);
    if (const longbar::UIManager* ui = longbar::UIManager::Instance.Get()) {
        ending.sticks = ui->StickCount;
        ending.gems = ui->GemCount;
    }
    f.colliders = world.ColliderCount();
    if (recorder) {
        // Through the saved form, as a recording made on the desktop would come.
        if (!eng::InputScript::ParseText(recorder->Script().ToText(), level.script, error)) {
            std::fprintf(stderr, "game bench: %s\n", error.c_str());
            std::exit(1);
        }
    }
    return f;
}

std::string Describe(const Ending& e) {
    char line[160];
    std::snprintf(line, sizeof line, "%s at (%.4f, %.4f, %.4f), sticks %d, gems %d",
                  std::string(longbar::RunnerStateName(e.state)).c_str(), e.position.x,
                  e.position.y, e.position.z, e.sticks, e.gems);
    return line;
}

double PerFrameUs(double seconds, long frames) {
    return frames ? seconds / static_cast<double>(frames) * 1e6 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list-allocations") == 0) {
            list = true;
        } else {
            std::fprintf(stderr, "usage: bench_game [--list-allocations]\n");
            return 2;
        }
    }
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    longbar::sim::LevelRunOptions listOptions;
    std::vector<std::string> files;
    std::string error;
    if (!longbar::sim::ListScenes(listOptions, files, error)) {
        std::fprintf(stderr, "game bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<LevelRecording> levels;
    for (int i = 1; i < static_cast<int>(files.size()); ++i) {
        LevelRecording& level = levels.emplace_back();
        level.index = i;
        level.scene = eng::SceneManager::NameOf(files[static_cast<size_t>(i)]);
    }

    Figures autopilot;
    for (LevelRecording& level : levels) autopilot.Add(PlayLevel(level, nullptr, 1, level.ending));

    Figures traced;
    for (LevelRecording& level : levels) {
        Ending ending;
        const Figures f = PlayLevel(level, &level, 1, ending, true, list);
        level.tracedAllocatingFrames = f.allocatingFrames;
        traced.Add(f);
    }

    const int sizes[] = {1, 4, 16};
    Figures replays[3];
    int identical[3] = {0, 0, 0};
    int sameOutcome[3] = {0, 0, 0};
    std::vector<std::string> drifts;
    for (int s = 0; s < 3; ++s) {
        for (LevelRecording& level : levels) {
            Ending ending;
            const Figures f = PlayLevel(level, &level, sizes[s], ending, false, list && s == 0);
            if (s == 0) level.allocatingFrames = f.allocatingFrames;
            replays[s].Add(f);
            const Ending& recorded = level.ending;
            if (ending == recorded) {
                ++identical[s];
            } else {
                drifts.push_back(level.scene + " at x" + std::to_string(sizes[s]) + ": " +
                                 Describe(ending) + "; recorded " + Describe(recorded));
            }
            if (ending.state == recorded.state && ending.sticks == recorded.sticks &&
                ending.gems == recorded.gems) {
                ++sameOutcome[s];
            }
        }
    }

    std::printf(
        "game bench: %zu levels of the shipped scene list, fixed %.0f fps frames, seed %llu\n",
        levels.size(), 1 / kDt, static_cast<unsigned long long>(kSeed));
    for (const LevelRecording& level : levels) {
        const Ending& e = level.ending;
        std::printf(
            "  %2d %-16s %5ld frames  %-9s %4zu input events  sticks %2d  gems %3d  "
            "allocating frames %ld, %ld traced\n",
            level.index, level.scene.c_str(), e.frames,
            std::string(longbar::RunnerStateName(e.state)).c_str(), level.script.events.size(),
            e.sticks, e.gems, level.allocatingFrames, level.tracedAllocatingFrames);
    }
    const double gameSeconds = static_cast<double>(autopilot.frames) * kDt;
    std::printf("frames per pass               %ld (%.1f s of game time), %ld steady\n",
                autopilot.frames, gameSeconds, replays[0].steadyFrames);
    std::printf("replays ending as recorded    ");
    for (int s = 0; s < 3; ++s) {
        std::printf("x%d: %d identical, %d same outcome%s", sizes[s], identical[s], sameOutcome[s],
                    s < 2 ? "; " : "\n");
    }
    for (const std::string& d : drifts) std::printf("    %s\n", d.c_str());

    const Figures& r = replays[0];
    const double frameUs = PerFrameUs(r.steadyWall, r.steadyFrames);
    const double bulletUs = PerFrameUs(r.steadyBullet, r.steadyFrames);
    std::printf("replay x1, steady state, no trace sink\n");
    std::printf("  heap allocations per frame  mean %.3f, worst frame %ld (%s)\n",
                static_cast<double>(r.steadyNews) / static_cast<double>(r.steadyFrames),
                r.worstNews, r.worstAt.c_str());
    std::printf("  with a trace sink           mean %.3f, worst frame %ld (%s)\n",
                static_cast<double>(traced.steadyNews) / static_cast<double>(traced.steadyFrames),
                traced.worstNews, traced.worstAt.c_str());
    std::printf("  steady frames allocating    %ld of %ld, %ld with a trace sink\n",
                r.allocatingFrames, r.steadyFrames, traced.allocatingFrames);
    std::printf("  bullet allocations per frame %.3f\n",
                static_cast<double>(r.steadyBulletAllocs) / static_cast<double>(r.steadyFrames));
    std::printf("  frame %.2f us = bullet step %.2f us + engine and game %.2f us\n", frameUs,
                bulletUs, frameUs - bulletUs);
    std::printf("  engine+game / bullet        %.2f\n", (frameUs - bulletUs) / bulletUs);
    const double autopilotUs = PerFrameUs(autopilot.steadyWall, autopilot.steadyFrames);
    std::printf("realtime factor (game s / wall s)   all frames  steady frames\n");
    std::printf("  replay x1                         %8.0f  %12.0f\n", gameSeconds / r.wall,
                1e6 * kDt / frameUs);
    std::printf("  autopilot pass, recording         %8.0f  %12.0f\n", gameSeconds / autopilot.wall,
                1e6 * kDt / autopilotUs);
    std::printf("course size, steady state per frame\n");
    for (int s = 0; s < 3; ++s) {
        const Figures& q = replays[s];
        const double us = PerFrameUs(q.steadyWall, q.steadyFrames);
        const double bullet = PerFrameUs(q.steadyBullet, q.steadyFrames);
        std::printf(
            "  x%-2d %4d pieces %4zu colliders (largest level): frame %6.2f us (%.2f of x1), "
            "bullet %6.2f us, engine+game %6.2f us, allocations %.3f, looks posed %.1f of %.1f\n",
            sizes[s], q.pieces, q.colliders, us, us / frameUs, bullet, us - bullet,
            static_cast<double>(q.steadyNews) / static_cast<double>(q.steadyFrames),
            static_cast<double>(q.posedLooks) / static_cast<double>(q.steadyFrames),
            static_cast<double>(q.filedLooks) / static_cast<double>(q.steadyFrames));
    }
    std::printf("first level frame (boot -> level: the loading frame + the next)\n");
    std::printf("  first level of the process  %.2f ms (load %.2f ms)\n",
                autopilot.firstSwitch * 1e3, autopilot.firstSwitchLoad * 1e3);
    std::printf("  worst of the others         %.2f ms (load %.2f ms)\n",
                autopilot.worstSwitch * 1e3, autopilot.worstSwitchLoad * 1e3);
    return 0;
}
