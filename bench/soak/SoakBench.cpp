// An hour of play in one process: the game headless from its boot scene on
// a fresh data folder, the autopilot playing and going on to the next level
// a second after each run ends, through the level sequence and its wraps.
// Prints, for each minute of game time, the mean frame cost (processor time
// and wall clock), the slowest frame and the resident memory, then the first
// and last stretches side by side, so that a leak or a cost that grows with
// play shows as a slope. No trace is kept, as in the desktop game without
// --trace.
//
//     bench_soak [seconds of game time, default 3600]

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/sim/LevelAdvance.h"
#include "engine/prefs/PrefsStore.h"
#include "game/flow/PrefKeys.h"

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory now, in MiB, from the kernel's page count.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The thread's own processor time in microseconds: unlike the wall clock it
// leaves out waits for the disk (each commit is synced) and other processes.
double CpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One minute of game time: mean costs per frame, and the slowest frame.
struct Minute {
    double cpuUs = 0;
    double wallUs = 0;
    double slowestUs = 0;  // wall clock
    double residentMiB = 0;
    int advances = 0;  // in total by the minute's end
};

// A fresh folder for the run's saved state, removed at the end.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longbar-soak-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3600;
    if (!(seconds >= 60)) {
        std::fprintf(stderr, "bench_soak: give at least 60 seconds of game time\n");
        return 2;
    }
    Folder folder;
    if (folder.path.empty()) {
        std::fprintf(stderr, "bench_soak: cannot make a data folder\n");
        return 1;
    }

    longbar::GameHostOptions options;
    options.dataDir = folder.path;
    options.logToStderr = false;
    longbar::GameHost host(std::move(options));
    longbar::sim::Autopilot pilot(host.Engine());
    longbar::sim::LevelAdvance advance(pilot);
    host.SetInputSource(&advance);
    std::string error;
    if (!host.Boot("", error)) {
        std::fprintf(stderr, "bench_soak: %s\n", error.c_str());
        return 1;
    }

    constexpr double kFps = 60;
    constexpr double kDt = 1.0 / kFps;
    constexpr long kFramesPerMinute = 60 * static_cast<long>(kFps);
    const long minutes = static_cast<long>(seconds / 60);
    const double residentAtBoot = ResidentMiB();
    std::vector<Minute> log;
    std::printf(
        "soak: %ld minutes of game time at %.0f fps, autopilot, next level 1 s after "
        "each run\n",
        minutes, kFps);
    std::printf("minute  processor  wall clock   slowest   resident  levels\n");
    for (long m = 0; m < minutes; ++m) {
        Minute minute;
        double wall = 0;
        const double cpuAtStart = CpuUs();
        for (long f = 0; f < kFramesPerMinute; ++f) {
            const Clock::time_point t0 = Clock::now();
            host.Frame(kDt);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            wall += us;
            minute.slowestUs = std::max(minute.slowestUs, us);
        }
        minute.cpuUs = (CpuUs() - cpuAtStart) / kFramesPerMinute;
        minute.wallUs = wall / kFramesPerMinute;
        minute.residentMiB = ResidentMiB();
        minute.advances = advance.Advances();
        log.push_back(minute);
        std::printf("%6ld  %6.1f us  %7.1f us  %6.2f ms  %5.1f MiB  %6d\n", m + 1, minute.cpuUs,
                    minute.wallUs, minute.slowestUs / 1000, minute.residentMiB, minute.advances);
    }

    const Minute& first = log.front();
    const Minute& last = log.back();
    double slowest = 0;
    double peak = 0;
    for (const Minute& minute : log) {
        slowest = std::max(slowest, minute.slowestUs);
        peak = std::max(peak, minute.residentMiB);
    }
    const eng::PrefsStore& prefs = host.Prefs();
    std::printf("levels played: %d, loops completed: %d, saved level index %d\n",
                advance.Advances(), prefs.GetInt(longbar::prefkeys::kLoopNum.name),
                prefs.GetInt(longbar::prefkeys::kCurrentLevel.name));
    std::printf(
        "resident memory: %.1f MiB after boot, %.1f MiB after the first minute, %.1f MiB "
        "at the end, %.1f MiB at most\n",
        residentAtBoot, first.residentMiB, last.residentMiB, peak);
    // Levels differ in cost, so a stretch of several loops stands for each end.
    const size_t span = std::max<size_t>(1, std::min<size_t>(10, log.size() / 2));
    double early = 0;
    double late = 0;
    for (size_t i = 0; i < span; ++i) {
        early += log[i].cpuUs / static_cast<double>(span);
        late += log[log.size() - 1 - i].cpuUs / static_cast<double>(span);
    }
    std::printf(
        "processor time per frame: %.1f us over the first %zu minutes, %.1f us over the "
        "last %zu (last / first %.2f)\n",
        early, span, late, span, late / early);
    std::printf(
        "slowest frame: %.2f ms (wall clock; a level's advance waits for its commit to "
        "reach the disk)\n",
        slowest / 1000);
    return 0;
}
