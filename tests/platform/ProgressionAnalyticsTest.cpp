/*
 * Checks where a progression event ends up. One test writes through two local clients in turn and
 * reads their shared file back line by line, so the order and the count of lines show that the
 * second client appended. The other swaps the client installed in Platform while one engine
 * captures the trace, so both events must appear there whichever client took them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/LocalProgressionAnalytics.h"
#include "platform/Platform.h"
#include "platform/ScriptedProgressionAnalytics.h"

namespace longbar {
namespace {

TEST(ProgressionAnalyticsTest, LocalClientAppendsOneJsonLinePerEventAcrossRuns) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("lb_analytics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "progression.jsonl";
    // The folder name can repeat from an earlier run, and since the client appends, lines left
    // over there would break the count of three.
    std::filesystem::remove(file);
    {
        LocalProgressionAnalytics client(file.string());
        client.Initialize();
        client.NewProgressionEvent(ProgressionStatus::Start, "Lvl_1");
        client.NewProgressionEvent(ProgressionStatus::Fail, "Lvl_1");
    }
    {
        // A second run appends instead of overwriting.
        LocalProgressionAnalytics client(file.string());
        // No Initialize call comes first here, and the event must still be stored.
        client.NewProgressionEvent(ProgressionStatus::Complete, "Lvl_1");
    }
    // Both clients have been destroyed by now, so the file holds all they wrote.
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["status"], "Start");
    EXPECT_EQ(lines[1]["status"], "Fail");
    EXPECT_EQ(lines[2]["status"], "Complete");
    EXPECT_EQ(lines[2]["name"], "Lvl_1");
    std::filesystem::remove_all(dir);
}

TEST(ProgressionAnalyticsTest, EveryEventReachesTheTraceWhicheverClientIsInstalled) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    engine.GetTrace().Capture(true);
    ScriptedProgressionAnalytics scripted;
    Platform::SetProgressionAnalytics(&scripted);
    Platform::Analytics().NewProgressionEvent(ProgressionStatus::Start, "Lvl_3");
    // Clearing the client also drops the address of a local object before it goes out of scope.
    Platform::SetProgressionAnalytics(nullptr);
    // The fallback client stores nothing but still traces.
    Platform::Analytics().NewProgressionEvent(ProgressionStatus::Fail, "Lvl_3");

    // Only the event sent while the scripted client was installed is in its list; the trace below
    // holds both.
    ASSERT_EQ(scripted.Events().size(), 1u);
    EXPECT_EQ(scripted.Events()[0],
              (ScriptedProgressionAnalytics::Event{ProgressionStatus::Start, "Lvl_3"}));
    const auto events = engine.GetTrace().Events("progression");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["status"], "Start");
    EXPECT_EQ(events[1]["status"], "Fail");
    EXPECT_EQ(events[1]["name"], "Lvl_3");
}

}  // namespace
}  // namespace longbar
