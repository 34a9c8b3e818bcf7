// The simulator as a user runs it: the real binary, its exit code, its
// stderr and its trace.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/SimOptions.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextPattern.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string stdoutText;  // the summary
    std::string stderrText;
    std::vector<nlohmann::json> trace;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `from`: the working folder of the run; empty: the test's own. `shell`
// comes before the command, for a limit set in the shell that runs it.
// `traced`: false runs it without --trace.
RunResult RunSim(const std::string& args, const std::filesystem::path& from = {},
                 const std::string& shell = "", bool traced = true) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longbar-simtest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto tracePath = dir / "trace.jsonl";
    const auto errPath = dir / "stderr.txt";
    const auto outPath = dir / "stdout.txt";
    std::filesystem::remove(tracePath);
    const std::string cd = from.empty() ? "" : "cd '" + from.string() + "' && ";
    const std::string traceArg = traced ? " --trace " + tracePath.string() : "";
    const std::string cmd = cd + shell + std::string(LB_SIM_BINARY) + " --quiet" + traceArg + " " +
                            args + " 2>" + errPath.string() + " >" + outPath.string();
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.stdoutText = ReadAll(outPath);
    r.stderrText = ReadAll(errPath);
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);)
        r.trace.push_back(nlohmann::json::parse(line));
    std::filesystem::remove_all(dir);
    return r;
}

std::string Fixture(const char* name) {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/sim/" + name;
}

TEST(Sim, BootSceneRunsAndTracesItsFrames) {
    const RunResult r = RunSim("--frames 600");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.front()["ev"], "scene_load");
    EXPECT_EQ(r.trace.front()["index"], 0);
    for (const auto& e : r.trace) {
        ASSERT_TRUE(e.contains("t") && e.contains("frame") && e.contains("ev")) << e.dump();
    }
    // The boot step hands over to the saved level after two seconds.
    bool levelLoaded = false;
    for (const auto& e : r.trace) {
        if (e["ev"] == "scene_load" && e["index"] == 1) {
            levelLoaded = true;
            EXPECT_NEAR(e["t"].get<double>(), 2.0, 1e-6);
        }
    }
    EXPECT_TRUE(levelLoaded);
}

TEST(Sim, RefusedScenesNameFileObjectAndFieldAndFail) {
    struct Case {
        const char* file;
        std::vector<std::string> mustSay;
    };
    const Case cases[] = {
        {"UnknownComponent.json", {"UnknownComponent.json", "\"Course/Saw 2\"", "NoSuchComponent"}},
        {"DanglingRef.json",
         {"DanglingRef.json", "\"Canvas/RetryBtn\"", "\"onClick", "Canvas/Nobody"}},
    };
    for (const Case& c : cases) {
        const RunResult r = RunSim("--frames 10 --scene " + Fixture(c.file));
        EXPECT_NE(r.exitCode, 0) << c.file;
        // One line, naming where the data is wrong.
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
        for (const auto& words : c.mustSay) {
            EXPECT_NE(r.stderrText.find(words), std::string::npos)
                << c.file << ": " << r.stderrText;
        }
    }
}

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Data made to hurt the loaders, end to end: each run ends with one line
// naming the file (the prefab's, when the fault is in a prefab) and what is
// wrong, not with an abort, a crash, NaN positions or a read that never ends.
TEST(Sim, HostileDataIsRefusedInOneLine) {
    eng::test::TempFolder dir;
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const std::string prefab =
        write("HugePrefab.json", R"({"objects": [{"scale": [1e400, 1, 1]}]})");
    write("HugeList.json", R"({"scenes": ["Boot.json", 1e400]})");
    struct Case {
        std::string args;
        std::vector<std::string> mustSay;
    };
    const Case cases[] = {
        {"--scene " + write("Huge.json", R"({"objects": [{"position": [0, 1e400, 0]}]})"),
         {"Huge.json: bad JSON", "1e400"}},
        {"--scene " + write("PlacesHuge.json",
                            R"({"objects": [{"name": "P", "prefab": ")" + prefab + R"("}]})"),
         {"HugePrefab.json: bad JSON", "1e400", "(from ", "PlacesHuge.json: object \"P\")"}},
        {"--scene-list " + (dir / "HugeList.json").string(), {"HugeList.json: bad JSON"}},
        {"--scene " +
             write("Far.json", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})"),
         {"Far.json: object \"A\", field \"position\": expected numbers within float range"}},
        {"--scene " + write("Loop.json", R"({"objects": [{"name": "GM", "components": [
             {"type": "GameManager", "LoopLevelCount": 18446744073709551615}]}]})"),
         {"Loop.json: object \"GM\", component \"GameManager\", field \"LoopLevelCount\": "
          "expected a 32-bit integer, got 18446744073709551615"}},
        {"--scene /dev/zero", {"/dev/zero: not a regular file"}},
        {"--scene " + write("DeepArray.json", R"({"objects": [{"name": )" + Repeat("[", 100000) +
                                                  Repeat("]", 100000) + "}]}"),
         {"DeepArray.json: nested more than 512 deep at line 1"}},
        {"--scene " +
             write("DeepChildren.json", R"({"objects": [)" + Repeat(R"({"children": [)", 10000) +
                                            Repeat("]}", 10000) + "]}"),
         {"DeepChildren.json: nested more than 512 deep at line 1"}},
    };
    for (const Case& c : cases) {
        const RunResult r = RunSim("--frames 10 " + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
        for (const auto& words : c.mustSay) {
            EXPECT_NE(r.stderrText.find(words), std::string::npos)
                << c.args << ": " << r.stderrText;
        }
    }
}

// A crash still prints its line when it is a stack overflow, where the
// thread's own stack has no room left for the handler: here a scene nested as
// deep as the loader allows, built on a stack far too small for it.
TEST(Sim, AStackOverflowStillPrintsTheCrashLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers keep the crash signals for themselves";
#endif
    eng::test::TempFolder dir;
    const int levels = eng::SceneLoader::kMaxObjectDepth;
    std::ofstream(dir / "Deep.json") << R"({"objects": [)" +
                                            Repeat(R"({"name": "L", "children": [)", levels) +
                                            Repeat("]}", levels) + "]}";
    const RunResult r =
        RunSim("--frames 1 --scene " + (dir / "Deep.json").string(), {}, "ulimit -s 48 && ");
    EXPECT_EQ(r.exitCode, 70);
    EXPECT_EQ(r.stderrText, "longbar-sim: crashed (SIGSEGV)\n");
}

// The store is opened while the host is built, before the simulator can
// listen to the trace; what it says then must still reach the trace and the
// summary's count.
TEST(Sim, TheStoresOpeningLinesReachTheTraceAndTheSummary) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* pattern;
    };
    const Case cases[] = {
        {"a file that is no database",
         [](const std::filesystem::path& file) { std::ofstream(file) << "not a database"; },
         "Prefs: * is damaged (*); moved it to * and started with empty preferences"},
        {"a folder in the file's place",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
         "Prefs: cannot use * (*); keeping preferences in memory for this run"},
    };
    for (const Case& c : cases) {
        eng::test::TempFolder dir;
        c.make(dir / "prefs.sqlite3");
        const RunResult r = RunSim("--frames 1 --data-dir " + dir.Path().string());
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.stderrText;
        std::vector<std::string> errors;
        for (const auto& e : r.trace) {
            if (e["ev"] == "log" && e["level"] == "error") errors.push_back(e["text"]);
        }
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_TRUE(eng::test::MatchesPattern(errors[0], c.pattern)) << errors[0];
        EXPECT_NE(r.stdoutText.find(", 1 error lines"), std::string::npos)
            << c.what << ": " << r.stdoutText;
    }
}

// The summary counts scene loads and error lines on its own: a run without a
// trace says what the traced run says.
TEST(Sim, TheSummaryCountsTheSameWithoutATrace) {
    eng::test::TempFolder dir;
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--frames 600", ", 2 scene loads, "},
        {"--frames 1 --data-dir " + dir.Path().string(), ", 1 error lines"},
    };
    for (const Case& c : cases) {
        // The damaged store is moved aside by the first run: each run gets its own.
        std::ofstream(dir / "prefs.sqlite3") << "not a database";
        const RunResult traced = RunSim(c.args);
        std::ofstream(dir / "prefs.sqlite3") << "not a database";
        const RunResult plain = RunSim(c.args, {}, "", false);
        ASSERT_EQ(traced.exitCode, 0) << c.args << ": " << traced.stderrText;
        ASSERT_EQ(plain.exitCode, 0) << c.args << ": " << plain.stderrText;
        EXPECT_NE(traced.stdoutText.find(c.says), std::string::npos) << traced.stdoutText;
        EXPECT_EQ(plain.stdoutText, traced.stdoutText) << c.args;
        EXPECT_TRUE(plain.trace.empty());
    }
}

TEST(Sim, PhysicsProbeTracesItsContacts) {
    const RunResult r = RunSim("--frames 180 --scene tests/fixtures/physics/Probe.json");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<std::string> lines;
    for (const auto& e : r.trace) {
        if (e["ev"] == "log") lines.push_back(e["text"]);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"trigger enter Gate", "trigger exit Gate", "enter Floor"}));
}

// The game's layers come from its assets root wherever it is started, and a
// broken physics file there is refused before anything runs.
TEST(Sim, PhysicsSettingsComeFromTheAssetsRootNotTheWorkingFolder) {
    eng::test::TempFolder folder;
    // A crate on the runner's layer over a shelf on the stick's: the game's
    // matrix lets it fall through onto the floor.
    const auto scene = folder / "Shelf.json";
    std::ofstream(scene) << R"({"name": "Shelf", "objects": [
        {"name": "Floor", "layer": 8, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Shelf", "layer": 12, "position": [0, 2.5, 0],
         "components": [{"type": "BoxCollider", "size": [4, 0.5, 4]}]},
        {"name": "Crate", "layer": 11, "position": [0, 5, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
                        {"type": "ContactLogger", "logStay": false}]}]})";
    const std::string args = "--frames 120 --scene " + scene.string();
    const RunResult here = RunSim(args);
    const RunResult elsewhere = RunSim(args, folder.Path());
    ASSERT_EQ(here.exitCode, 0) << here.stderrText;
    ASSERT_EQ(elsewhere.exitCode, 0) << elsewhere.stderrText;
    std::vector<std::string> lines;
    for (const auto& e : here.trace) {
        if (e["ev"] == "log") lines.push_back(e["text"]);
    }
    EXPECT_EQ(lines, std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(elsewhere.trace, here.trace);

    // A copy of the assets whose physics file is broken, with a good one in
    // the working folder: the host refuses to boot, in one line naming it.
    const auto assets = folder / "assets";
    std::filesystem::copy(eng::SceneContext::DefaultAssetsRoot(), assets,
                          std::filesystem::copy_options::recursive);
    const auto physics = assets / eng::PhysicsSettings::kProjectFile;
    std::ofstream(physics, std::ios::trunc) << R"({"gravity": [0, -9.81]})";
    longbar::GameHostOptions options;
    options.dataDir = folder / "data";
    options.assetsRoot = assets;
    options.logToStderr = false;
    longbar::GameHost host(std::move(options));
    std::string error;
    EXPECT_FALSE(host.Boot("", error));
    EXPECT_NE(error.find(physics.string()), std::string::npos) << error;
    EXPECT_NE(error.find("gravity"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Either bot takes the place of the input script: it taps start and the
// runner sets off.
TEST(Sim, EitherBotStartsTheRun) {
    for (const char* bot : {"--autopilot", "--bot autopilot", "--bot human"}) {
        const RunResult r = RunSim(std::string(bot) + " --seconds 5");
        ASSERT_EQ(r.exitCode, 0) << bot << ": " << r.stderrText;
        const bool started = std::any_of(r.trace.begin(), r.trace.end(),
                                         [](const auto& e) { return e["ev"] == "runner_start"; });
        EXPECT_TRUE(started) << bot;
    }
}

TEST(Sim, BadCommandLinesAndInputScriptsFail) {
    EXPECT_EQ(RunSim("--frames many").exitCode, 2);
    EXPECT_EQ(RunSim("--no-such-option").exitCode, 2);
    const RunResult r = RunSim("--input " + Fixture("missing-script.json"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.stderrText.find("missing-script.json"), std::string::npos) << r.stderrText;
}

// Numbers that would give an endless run, no frames or a NaN clock are
// refused with the option named; so is an option that does nothing.
TEST(SimOptions, RefusesNumbersThatCannotMakeARun) {
    const std::vector<std::vector<std::string>> cases = {
        {"--fps", "nan"},
        {"--fps", "inf"},
        {"--fps", "0"},
        {"--fps", "-60"},
        {"--fps", "1e9"},
        {"--fps", "0x3c"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "1e308"},
        {"--seconds", "-1"},
        {"--frames", "-5"},
        {"--frames", "99999999999999"},
        {"--play-levels", "--fps", "inf"},
    };
    for (const auto& args : cases) {
        std::string error;
        longbar::sim::ParseSimOptions(args, error);
        EXPECT_NE(error, "") << args[0] << " " << args.back();
        EXPECT_NE(error.find(args.end()[-2]), std::string::npos) << error;
    }
}

// Who plays and how often: a player the simulator does not have, two
// different players, a run count that is no count, or one that would do
// nothing without --play-levels.
TEST(SimOptions, RefusesBadBotsAndRunCounts) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bot", "robot"}, "--bot"},
        {{"--bot"}, "--bot"},
        {{"--bot", "Human"}, "--bot"},
        {{"--autopilot", "--bot", "human"}, "--autopilot and --bot human"},
        {{"--bot", "human", "--bot", "autopilot"}, "--bot human and --bot autopilot"},
        {{"--play-levels", "--runs", "0"}, "--runs"},
        {{"--play-levels", "--runs", "-3"}, "--runs"},
        {{"--play-levels", "--runs", "2.5"}, "--runs"},
        {{"--play-levels", "--runs", "many"}, "--runs"},
        {{"--play-levels", "--runs", "10001"}, "--runs"},
        {{"--play-levels", "--runs"}, "--runs"},
        {{"--bot", "human", "--runs", "5"}, "--play-levels"},
        {{"--play-levels", "--remote", "r.json"}, "--remote"},
    };
    for (const auto& [args, named] : cases) {
        std::string error;
        longbar::sim::ParseSimOptions(args, error);
        EXPECT_NE(error.find(named), std::string::npos) << args.back() << ": " << error;
    }
}

TEST(SimOptions, ParsesEveryOption) {
    std::string error;
    const auto o = longbar::sim::ParseSimOptions(
        {"--frames", "10", "--seconds", "2.5", "--fps", "30", "--seed", "7", "--data-dir", "d",
         "--input", "i.json", "--trace", "-", "--scene-list", "l.json", "--autopilot"},
        error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(*o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(o.fps, 30);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.traceFile, "-");
    EXPECT_EQ(o.bot, longbar::sim::Bot::Autopilot);

    const struct {
        std::vector<std::string> args;
        std::optional<longbar::sim::Bot> bot;
        int runs;
    } bots[] = {
        {{}, std::nullopt, 1},
        {{"--bot", "autopilot", "--autopilot"}, longbar::sim::Bot::Autopilot, 1},
        {{"--play-levels", "--bot", "human", "--runs", "20"}, longbar::sim::Bot::Human, 20},
    };
    for (const auto& c : bots) {
        const auto parsed = longbar::sim::ParseSimOptions(c.args, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(parsed.bot, c.bot);
        EXPECT_EQ(parsed.runs, c.runs);
    }
}

}  // namespace
