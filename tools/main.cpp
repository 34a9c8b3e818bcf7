// longbar-levelcheck: plays every level of the scene list with the autopilot
// and checks the sequence data; exits 1 when a level cannot be won or the
// data is wrong.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/LevelChecker.h"

int main(int argc, char** argv) {
    longbar::sim::LevelRunOptions options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--scene-list" && hasValue) {
            options.sceneList = args[++i];
        } else if (args[i] == "--time-limit" && hasValue) {
            options.timeLimit = std::stod(args[++i]);
        } else if (args[i] == "--seed" && hasValue) {
            options.seed = std::stoull(args[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: longbar-levelcheck [--scene-list FILE] [--time-limit S] "
                         "[--seed N]\n");
            return 2;
        }
    }
    const longbar::tools::LevelChecker checker(options);
    const longbar::tools::LevelCheckReport report = checker.Run();
    std::cout << longbar::tools::LevelChecker::Format(report);
    return report.Passed() ? 0 : 1;
}
