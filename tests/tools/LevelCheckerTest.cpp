// The level checker on the shipped levels (every one must be won by the
// autopilot from a fresh data folder) and on a fixture it must fail.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tools/LevelChecker.h"

namespace longbar::tools {
namespace {

TEST(LevelChecker, EveryShippedLevelIsWonAndTheSequenceDataHolds) {
    const LevelChecker checker(sim::LevelRunOptions{});
    const LevelCheckReport report = checker.Run();
    SCOPED_TRACE(LevelChecker::Format(report));
    EXPECT_TRUE(report.problems.empty());
    // Eight level numbers, one of them with two alternative scenes.
    ASSERT_GE(report.levels.size(), 9u);
    for (const sim::LevelResult& level : report.levels) {
        SCOPED_TRACE(level.scene);
        EXPECT_TRUE(level.finished) << level.cause;
        EXPECT_GE(level.tile, 1);
        EXPECT_GT(level.seconds, 0);
    }
    EXPECT_TRUE(report.Passed());
}

TEST(LevelChecker, AnUnwinnableLevelAndAWrongWrapFailTheCheck) {
    sim::LevelRunOptions options;
    options.sceneList = LB_SOURCE_DIR "/tests/tools/fixtures/list.json";
    options.timeLimit = 30;
    const LevelCheckReport report = LevelChecker(options).Run();
    const std::string text = LevelChecker::Format(report);
    SCOPED_TRACE(text);
    EXPECT_FALSE(report.Passed());
    ASSERT_EQ(report.levels.size(), 1u);
    const sim::LevelResult& level = report.levels[0];
    EXPECT_FALSE(level.finished);
    // The dead zone under the gap, or the fall limit if it is not in force.
    EXPECT_TRUE(level.cause == "dead zone" || level.cause == "fall") << level.cause;
    EXPECT_EQ(level.tile, 0);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("goes from 1 to 4"), std::string::npos);
    EXPECT_NE(text.find("not finished"), std::string::npos);
    EXPECT_NE(text.find("FAILED"), std::string::npos);
}

// What the README's headless run prints: a line per level and the count.
TEST(LevelChecker, SimulatorPlayLevelsPrintsTheSummary) {
    const std::string command = std::string(LB_SIM_BINARY) +
                                " --play-levels --autopilot --seconds 30 --scene-list " +
                                LB_SOURCE_DIR "/tests/tools/fixtures/list.json 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Level_1_Void"), std::string::npos) << output;
    EXPECT_NE(output.find("not finished (dead zone)"), std::string::npos) << output;
    EXPECT_NE(output.find("0 of 1 levels finished"), std::string::npos) << output;
}

}  // namespace
}  // namespace longbar::tools
