// The level checker on the shipped levels (every one must be won by the
// autopilot from a fresh data folder, holding the enforced run invariants)
// and on fixtures it must fail.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

#include "tools/LevelChecker.h"

namespace longbar::tools {
namespace {

TEST(LevelChecker, EveryShippedLevelIsWonAndTheSequenceDataHolds) {
    LevelCheckOptions check;
    check.humanRuns = 2;
    check.autopilotSeeds = 3;
    check.blindFrom = 3;
    const LevelChecker checker(sim::LevelRunOptions{}, check);
    const LevelCheckReport report = checker.Run();
    const std::string text = LevelChecker::Format(report);
    SCOPED_TRACE(text);
    EXPECT_TRUE(report.problems.empty());
    // Forty level numbers at least, each won with three seeds.
    ASSERT_GE(report.levels.size(), 3 * 40u);
    for (const sim::LevelResult& level : report.levels) {
        SCOPED_TRACE(level.scene);
        EXPECT_TRUE(level.finished) << level.cause;
        EXPECT_GE(level.tile, 1);
        EXPECT_GT(level.seconds, 0);
        for (const sim::InvariantBreak& b : level.broken) ADD_FAILURE() << b.what;
    }
    // The noisy player may lose, but breaks no invariant either.
    EXPECT_EQ(3 * report.human.size(), 2 * report.levels.size());
    for (const sim::LevelResult& run : report.human) {
        for (const sim::InvariantBreak& b : run.broken)
            ADD_FAILURE() << run.scene << ": " << b.what;
    }
    EXPECT_NE(text.find("the noisy player, 2 runs a level:"), std::string::npos);
    // Past level 3 no level falls to a player blind to the course.
    const size_t later = report.levels.size() / 3 - 3;
    EXPECT_EQ(report.idle.size(), later);
    EXPECT_EQ(report.drags.size(), later);
    for (const auto* runs : {&report.idle, &report.drags}) {
        for (const sim::LevelResult& run : *runs) EXPECT_FALSE(run.finished) << run.scene;
    }
    EXPECT_TRUE(report.Passed());
}

// A plain road to the finish is won with no input at all: past the levels
// that teach, that fails the check; as a teaching level it passes.
TEST(LevelChecker, ALevelWonWithoutInputFailsPastTheTeachingLevels) {
    sim::LevelRunOptions options;
    options.sceneList = LB_SOURCE_DIR "/tests/tools/fixtures/straight.json";
    LevelCheckOptions check;
    check.blindFrom = 3;
    const LevelCheckReport report = LevelChecker(options, check).Run();
    const std::string text = LevelChecker::Format(report);
    SCOPED_TRACE(text);
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_TRUE(report.levels[0].finished);
    ASSERT_EQ(report.idle.size(), 1u);
    EXPECT_TRUE(report.idle[0].finished);
    EXPECT_NE(text.find("Level_4_Straight: won by a player with no input after the start tap"),
              std::string::npos);
    EXPECT_FALSE(report.Passed());

    check.blindFrom = 4;
    const LevelCheckReport teaching = LevelChecker(options, check).Run();
    EXPECT_TRUE(teaching.idle.empty());
    EXPECT_TRUE(teaching.Passed()) << LevelChecker::Format(teaching);
}

// A level no run can end in time fails on that invariant alone, with the
// runner's whereabouts; a broken invariant the check only reports does not.
TEST(LevelChecker, ARunThatNeverEndsFailsTheCheck) {
    sim::LevelRunOptions options;
    options.sceneList = LB_SOURCE_DIR "/tests/tools/fixtures/endless.json";
    const LevelCheckReport report = LevelChecker(options).Run();
    const std::string text = LevelChecker::Format(report);
    SCOPED_TRACE(text);
    EXPECT_TRUE(report.problems.empty());
    ASSERT_EQ(report.levels.size(), 1u);
    const sim::LevelResult& level = report.levels[0];
    EXPECT_EQ(level.cause, "time");
    ASSERT_EQ(level.broken.size(), 1u);
    EXPECT_EQ(level.broken[0].invariant, sim::Invariant::Ends);
    EXPECT_NE(text.find("invariant broken: Level_1_Endless: ends: no win or death within"),
              std::string::npos);
    EXPECT_FALSE(report.Passed());

    LevelCheckReport reportedOnly = report;
    reportedOnly.levels[0].finished = true;
    EXPECT_FALSE(reportedOnly.Passed());
    reportedOnly.check.reportedOnly.push_back(sim::Invariant::Ends);
    EXPECT_TRUE(reportedOnly.Passed());

    // A noisy player's run that breaks one fails the check too.
    LevelCheckReport human = reportedOnly;
    human.check.reportedOnly.clear();
    human.levels[0].broken.clear();
    human.human = report.levels;
    EXPECT_FALSE(human.Passed());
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

// `redirect` picks the streams read: both by default.
std::string RunSimulator(const std::string& args, const std::string& redirect = " 2>&1") {
    const std::string command = std::string(LB_SIM_BINARY) + " " + args + redirect;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe) return "";
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
}

// What the README's headless run prints: a line per level and the count.
TEST(LevelChecker, SimulatorPlayLevelsPrintsTheSummary) {
    const std::string output =
        RunSimulator("--play-levels --autopilot --seconds 30 --scene-list " +
                     std::string(LB_SOURCE_DIR) + "/tests/tools/fixtures/list.json");
    EXPECT_NE(output.find("Level_1_Void"), std::string::npos) << output;
    EXPECT_NE(output.find("not finished (dead zone)"), std::string::npos) << output;
    EXPECT_NE(output.find("0 of 1 levels finished"), std::string::npos) << output;
    EXPECT_EQ(output.find("invariant broken"), std::string::npos) << output;
}

// The realtime factor goes to stderr alone, so stdout can still be diffed
// between runs; its game time counts the whole run, not zero.
TEST(LevelChecker, SimulatorPlayLevelsPrintsItsRealtimeFactorOnStderr) {
    const std::string args = "--play-levels --autopilot --seconds 30 --scene-list " +
                             std::string(LB_SOURCE_DIR) + "/tests/tools/fixtures/list.json";
    const std::string out = RunSimulator(args, " 2>/dev/null");
    EXPECT_NE(out.find("0 of 1 levels finished"), std::string::npos) << out;
    EXPECT_EQ(out.find("realtime"), std::string::npos) << out;
    const std::string err = RunSimulator(args, " 2>&1 >/dev/null");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        err, match, std::regex(R"(realtime \d+x \(([0-9.]+) s of game in [0-9.]+ s\)\n)")))
        << err;
    EXPECT_GT(std::stod(match[1].str()), 1.0) << err;
}

// Many runs of the noisy player: a row per level with the win rate and the
// causes of death, the totals, and the invariants the runs broke.
TEST(LevelChecker, SimulatorPlayLevelsTalliesTheNoisyPlayersRuns) {
    const std::string fixtures = std::string(LB_SOURCE_DIR) + "/tests/tools/fixtures/";
    const std::string lost =
        RunSimulator("--play-levels --bot human --runs 3 --scene-list " + fixtures + "list.json");
    EXPECT_NE(lost.find(" 1 Level_1_Void             3     0     0%  dead zone 3 "),
              std::string::npos)
        << lost;
    EXPECT_NE(lost.find("   all levels               3     0     0%  dead zone 3 "),
              std::string::npos)
        << lost;
    const std::string endless = RunSimulator("--play-levels --bot human --runs 2 --scene-list " +
                                             fixtures + "endless.json");
    EXPECT_NE(endless.find("time 2"), std::string::npos) << endless;
    EXPECT_NE(endless.find("ends 2"), std::string::npos) << endless;
    EXPECT_NE(endless.find("Level_1_Endless (seed 1): ends: no win or death"), std::string::npos)
        << endless;
}

}  // namespace
}  // namespace longbar::tools
