// longbar-levelcheck: plays every level of the scene list with the autopilot
// (three seeds unless --seeds says otherwise) and checks the sequence data and the run invariants,
// then lets the noisy player try every level a few times and reports how it fared, and past level 3
// has a player with no input and one with random drags play each level, who must lose; exits 1 when
// a level cannot be won, a blind player wins one, the autopilot breaks an enforced invariant or the
// data is wrong.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"
#include "tools/LevelChecker.h"

int main(int argc, char** argv) {
    longbar::sim::LevelRunOptions options;
    longbar::tools::LevelCheckOptions check;
    check.humanRuns = 5;
    check.autopilotSeeds = 3;
    // The first three levels teach; every later one must be lost by the blind players.
    check.blindFrom = 3;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--scene-list" && hasValue) {
            options.sceneList = args[++i];
        } else if (args[i] == "--time-limit" && hasValue) {
            options.timeLimit = std::stod(args[++i]);
        } else if (args[i] == "--seed" && hasValue) {
            options.seed = std::stoull(args[++i]);
        } else if (args[i] == "--seeds" && hasValue) {
            const std::string& n = args[++i];
            const auto [end, ec] =
                std::from_chars(n.data(), n.data() + n.size(), check.autopilotSeeds);
            if (ec != std::errc() || end != n.data() + n.size() || check.autopilotSeeds < 1 ||
                check.autopilotSeeds > longbar::sim::kMaxRuns) {
                std::fprintf(stderr, "longbar-levelcheck: --seeds needs 1 to %d, got \"%s\"\n",
                             longbar::sim::kMaxRuns, n.c_str());
                return 2;
            }
        } else if (args[i] == "--blind-from" && hasValue) {
            // Negative: no blind runs at all.
            const std::string& n = args[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), check.blindFrom);
            if (ec != std::errc() || end != n.data() + n.size()) {
                std::fprintf(stderr,
                             "longbar-levelcheck: --blind-from needs a level number, got \"%s\"\n",
                             n.c_str());
                return 2;
            }
        } else if (args[i] == "--human-runs" && hasValue) {
            const std::string& n = args[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), check.humanRuns);
            if (ec != std::errc() || end != n.data() + n.size() || check.humanRuns < 0 ||
                check.humanRuns > longbar::sim::kMaxRuns) {
                std::fprintf(stderr, "longbar-levelcheck: --human-runs needs 0 to %d, got \"%s\"\n",
                             longbar::sim::kMaxRuns, n.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: longbar-levelcheck [--scene-list FILE] [--time-limit S] "
                         "[--seed N] [--seeds N] [--human-runs N] [--blind-from N]\n");
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const longbar::tools::LevelChecker checker(options, check);
    const longbar::tools::LevelCheckReport report = checker.Run();
    std::cout << longbar::tools::LevelChecker::Format(report) << std::flush;
    // Every run the check made, on stderr: stdout stays the same run to run.
    std::vector<longbar::sim::LevelResult> runs = report.levels;
    for (const auto* more : {&report.human, &report.idle, &report.drags}) {
        runs.insert(runs.end(), more->begin(), more->end());
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::cerr << longbar::sim::FormatRealtime(runs, wall.count()) << '\n';
    return report.Passed() ? 0 : 1;
}
