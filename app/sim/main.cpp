// longbar-sim: the game without a window. Runs the real frame loop with a
// fixed frame time and a seed, plays an input script, writes a JSON-lines
// trace and prints a summary. Exits non-zero with a one-line reason on bad
// data or a crash.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/sim/ControlClicks.h"
#include "app/sim/HumanBot.h"
#include "app/sim/LevelAdvance.h"
#include "app/sim/LevelRun.h"
#include "app/sim/SimOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "platform/Platform.h"
#include "platform/ScriptedReachability.h"

namespace {

using longbar::sim::SimOptions;

extern "C" void OnCrash(int signal) {
    // Only async-signal-safe calls here: the process is in an unknown state.
    const char* line = signal == SIGSEGV   ? "longbar-sim: crashed (SIGSEGV)\n"
                       : signal == SIGABRT ? "longbar-sim: crashed (SIGABRT)\n"
                       : signal == SIGFPE  ? "longbar-sim: crashed (SIGFPE)\n"
                                           : "longbar-sim: crashed (SIGBUS)\n";
    [[maybe_unused]] auto w = write(STDERR_FILENO, line, std::strlen(line));
    _exit(70);
}

void InstallCrashHandlers() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The handler runs on a stack of its own: after a stack overflow the
    // thread's own stack has no room left for it, and the run would end with
    // no line at all. The simulator runs the game on its main thread only.
    static char handlerStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = handlerStack;
    alternate.ss_size = sizeof handlerStack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrash;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) sigaction(s, &action, nullptr);
#endif
}

int Fail(const std::string& reason, int code = 1) {
    std::fprintf(stderr, "longbar-sim: %s\n", reason.c_str());
    return code;
}

// A fresh folder for the saved state of one run, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longbar-sim-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Files named on the command line are relative to where the user stands;
// the game's own paths are relative to the assets folder.
std::string FromHere(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec)
               ? std::filesystem::absolute(path).string()
               : path;
}

// The trace goes to a file, to stdout ("-"), or nowhere (null); false when the
// file cannot be written.
bool OpenTrace(const std::string& name, std::ofstream& file, std::ostream*& trace) {
    trace = nullptr;
    if (name == "-") {
        trace = &std::cout;
    } else if (!name.empty()) {
        file.open(name);
        if (!file) return false;
        trace = &file;
    }
    return true;
}

struct RunStats {
    long frames = 0;
    int sceneLoads = 0;
};

// The trace's lines of the frame in progress, written out between frames.
// A line in the file then belongs to a frame that has ended: a preference
// write it shows has been committed, even one of a batch whose lines come
// before its commit; and the trace of a run that is killed ends where the
// run ended.
class FrameLines {
  public:
    explicit FrameLines(std::ostream* out) : out_(out) {}
    ~FrameLines() { Flush(); }
    FrameLines(const FrameLines&) = delete;
    FrameLines& operator=(const FrameLines&) = delete;

    void Add(const nlohmann::json& event) {
        if (out_) pending_.AppendLine(event);
    }
    void Flush() {
        if (!out_) return;
        *out_ << pending_.Text();
        out_->flush();
        pending_.Clear();
    }

  private:
    std::ostream* out_;
    eng::TraceWriter pending_;
};

int Run(const SimOptions& o) {
    std::unique_ptr<TempDir> temp;
    std::filesystem::path dataDir = o.dataDir;
    if (dataDir.empty()) {
        temp = std::make_unique<TempDir>();
        if (temp->path.empty()) return Fail("cannot make a temporary data folder");
        dataDir = temp->path;
    }

    eng::InputScript script;
    if (!o.inputFile.empty()) {
        std::string error;
        if (!eng::InputScript::Load(o.inputFile, script, error)) return Fail(error);
    } else {
        std::string error;
        eng::InputScript::ParseText(R"({"screen": [1080, 1920], "events": []})", script, error);
    }

    std::optional<longbar::AdOutcomeScript> adScript;
    if (!o.adsFile.empty()) {
        std::string error;
        adScript.emplace();
        if (!longbar::AdOutcomeScript::Load(o.adsFile, *adScript, error)) return Fail(error);
    }

    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (!OpenTrace(o.traceFile, traceFile, trace)) {
        return Fail("cannot write the trace file " + o.traceFile);
    }
    std::ostream& summary = trace == &std::cout ? std::cerr : std::cout;

    // Both outlive the host: its teardown may still trace.
    RunStats stats;
    FrameLines lines(trace);

    longbar::GameHostOptions hostOptions;
    hostOptions.dataDir = dataDir;
    hostOptions.sceneList = FromHere(o.sceneList);
    hostOptions.seed = o.seed;
    hostOptions.remoteUrl = FromHere(o.remote);
    hostOptions.logToStderr = !o.quiet && trace != &std::cout;
    hostOptions.clockStart = o.clock;
    // A recorded window run brings its clock, its ads' viewer and its network along.
    if (!o.clock && !script.clock.empty()) {
        hostOptions.clockStart.emplace();
        if (!longbar::ParseLocal(script.clock, *hostOptions.clockStart)) {
            return Fail("input script: field \"clock\" must be a local time YYYY-MM-DDTHH:MM:SS");
        }
    }
    hostOptions.viewerClosesAds = script.viewerClosesAds;
    hostOptions.adScript = std::move(adScript);
    longbar::GameHost host(std::move(hostOptions));
    // The network is scripted, so a run does not depend on the machine's.
    struct Network {
        longbar::ScriptedReachability reachability;
        explicit Network(bool online) : reachability(online) {
            longbar::Platform::SetReachability(&reachability);
        }
        ~Network() { longbar::Platform::SetReachability(nullptr); }
    } network(!o.offline && !script.offline);

    // Counted without the trace, which stays off unless it was asked for. The
    // lines the host said while it was built (the store's) come first.
    host.Scenes().Subscribe([&](int, const std::string&) { ++stats.sceneLoads; });
    if (trace) host.Engine().GetTrace().SetSink([&](const nlohmann::json& e) { lines.Add(e); });

    eng::ScriptedInputSource input(std::move(script));
    // A bot plays in place of a script: it taps start and steers.
    std::unique_ptr<eng::InputSource> bot;
    if (o.bot == longbar::sim::Bot::Human) {
        bot = std::make_unique<longbar::sim::HumanBot>(host.Engine(), o.seed, 1.0 / o.fps);
    } else if (o.bot == longbar::sim::Bot::Autopilot) {
        bot = std::make_unique<longbar::sim::Autopilot>(host.Engine());
    }
    eng::InputSource& player = bot ? *bot : static_cast<eng::InputSource&>(input);
    longbar::sim::LevelAdvance advance(player);
    longbar::sim::ControlClicks winClicks;
    if (!o.clicksFile.empty()) {
        std::string clicksError;
        if (!longbar::sim::ControlClicks::Load(FromHere(o.clicksFile), winClicks, clicksError)) {
            return Fail(clicksError);
        }
        advance.SetWinClicks(&winClicks, &host.Engine());
    }
    eng::InputSource& source = o.advance ? static_cast<eng::InputSource&>(advance) : player;
    eng::RecordingInputSource recorder(source);
    host.SetInputSource(o.recordFile.empty() ? &source : &recorder);

    // The scenes wake up during Boot and must already see the script's screen.
    host.Input().FeedScreenSize(input.Script().width, input.Script().height);
    std::string error;
    if (!host.Boot(FromHere(o.sceneFile), error)) return Fail(error);

    const double dt = 1.0 / o.fps;
    const bool scripted = !bot;
    long maxFrames = 600;
    if (scripted && input.Stepped()) maxFrames = static_cast<long>(input.Script().steps.size());
    if (o.frames) maxFrames = *o.frames;
    if (o.seconds) maxFrames = static_cast<long>(*o.seconds * o.fps + 0.5);
    for (; stats.frames < maxFrames && !host.Engine().QuitRequested(); ++stats.frames) {
        host.Frame(scripted ? input.BeginFrame(host.Engine(), dt) : dt);
        lines.Flush();
    }

    const int clickFailures = input.Failures() + winClicks.Failures();
    const long errors = eng::Log::Count(host.Engine(), eng::LogLevel::Error) +
                        eng::Log::Count(host.Engine(), eng::LogLevel::Exception);
    summary << "longbar-sim: " << stats.frames << " frames, " << host.Engine().Clock().time
            << " s of game time, " << stats.sceneLoads << " scene loads, scene \""
            << eng::SceneManager::ActiveSceneName() << "\", " << errors << " error lines\n";
    if (!o.recordFile.empty()) {
        std::string recordError;
        if (!recorder.Script().Save(o.recordFile, recordError)) return Fail(recordError);
    }
    if (clickFailures > 0) return Fail(std::to_string(clickFailures) + " scripted clicks failed");
    return 0;
}

// Every level of the list from a fresh data folder with a bot: one summary
// line each for a single autopilot run, a table of win rates and causes of
// death for many runs or the noisy player.
int PlayLevels(const SimOptions& o) {
    // Wall time is only reported, on stderr: stdout stays the same run to run.
    const auto started = std::chrono::steady_clock::now();
    const auto realtime = [&](const std::vector<longbar::sim::LevelResult>& results) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        std::cerr << longbar::sim::FormatRealtime(results, wall.count()) << '\n';
    };
    longbar::sim::LevelRunOptions options;
    options.sceneList = o.sceneList;
    options.fps = o.fps;
    options.seed = o.seed;
    options.bot = o.bot.value_or(longbar::sim::Bot::Autopilot);
    options.runs = o.runs;
    if (o.seconds) options.timeLimit = *o.seconds;
    std::ofstream traceFile;
    if (!OpenTrace(o.traceFile, traceFile, options.trace)) {
        return Fail("cannot write the trace file " + o.traceFile);
    }
    std::ostream& summary = options.trace == &std::cout ? std::cerr : std::cout;
    options.sceneList = FromHere(options.sceneList);
    std::vector<longbar::sim::LevelResult> results;
    std::string error;
    const bool ok = longbar::sim::PlayLevels(options, results, error);
    if (options.bot == longbar::sim::Bot::Autopilot && options.runs == 1) {
        for (const auto& r : results) {
            if (r.error.empty()) summary << longbar::sim::FormatLevelResult(r) << '\n';
        }
        if (!ok) return Fail(error);
        summary << longbar::sim::FormatLevelTotals(results) << '\n'
                << longbar::sim::FormatBrokenInvariants(results);
        summary.flush();
        realtime(results);
        return 0;
    }
    if (!ok) return Fail(error);
    summary << longbar::sim::FormatLevelStats(results);
    summary.flush();
    realtime(results);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    InstallCrashHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const SimOptions options = longbar::sim::ParseSimOptions(args, error);
    if (!error.empty()) {
        std::fprintf(stderr, "longbar-sim: %s\n%s", error.c_str(),
                     longbar::sim::SimUsage().c_str());
        return 2;
    }
    if (options.playLevels) return PlayLevels(options);
    return Run(options);
}
