// The reminders in the shipped game: the boot scene's manager with its
// authored series, driven by the application's pause and quit, leaves its
// series in notifications.json; the simulator's --clock and its script's
// pause, resume and quit events do the same headless.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/LocalClock.h"
#include "platform/LocalNotificationClient.h"
#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::string> FireTimes(const nlohmann::json& doc) {
    std::vector<std::string> out;
    for (const auto& p : doc["pending"]) out.push_back(p["fireTime"].get<std::string>());
    return out;
}

// The authored series (0, 24 and 72 hours) on one anchor of today 20:m.
void ExpectAuthoredSeries(const nlohmann::json& doc, const std::string& seconds) {
    const std::vector<std::string> fires = FireTimes(doc);
    ASSERT_EQ(fires.size(), 3u) << doc.dump();
    const std::string minute = fires[0].substr(14, 2);
    EXPECT_LE(std::stoi(minute), 30);
    EXPECT_EQ(fires[0], "2026-12-23T20:" + minute + ":" + seconds + "+01:00");
    EXPECT_EQ(fires[1], "2026-12-24T20:" + minute + ":" + seconds + "+01:00");
    EXPECT_EQ(fires[2], "2026-12-26T20:" + minute + ":" + seconds + "+01:00");
    EXPECT_EQ(doc["channels"][0]["id"], "Longbar_channel");
}

TEST(ReminderRun, BootSceneSchedulesTheAuthoredSeriesOnPauseAndQuit) {
    const eng::test::TempFolder folder;
    const auto file = folder / "data" / LocalNotificationClient::kFileName;
    WallTime start;
    ASSERT_TRUE(ParseLocal("2026-12-23T14:37:05", start));
    {
        GameHostOptions options;
        options.dataDir = folder / "data";
        options.logToStderr = false;
        options.clockStart = start;
        GameHost host(std::move(options));
        std::string error;
        ASSERT_TRUE(host.Boot("", error)) << error;
        // Past the boot scene's hand-over: the manager lives on in the level.
        for (int i = 0; i < 200; ++i) host.Frame(1.0 / 60);
        // The start's calls reached the file by the end of their frame.
        EXPECT_EQ(ReadJson(file)["channels"][0]["id"], "Longbar_channel");
        EXPECT_TRUE(FireTimes(ReadJson(file)).empty());
        host.Engine().SetPaused(true);
        ExpectAuthoredSeries(ReadJson(file), "08");
        host.Engine().SetPaused(false);
        EXPECT_TRUE(FireTimes(ReadJson(file)).empty());
        host.Engine().SetPaused(true);
    }
    // The host's end is the game's quit: one series, nothing left half-written.
    ExpectAuthoredSeries(ReadJson(file), "08");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(ReminderRun, SimulatorClockAndScriptedPauseResumeQuit) {
    const eng::test::TempFolder folder;
    const auto script = folder / "input.json";
    std::ofstream(script) << R"({"screen": [1080, 1920], "events": [
        {"t": 3, "type": "pause"}, {"t": 3.5, "type": "resume"},
        {"t": 4, "type": "pause"}, {"t": 4.2, "type": "quit"}]})";
    const auto data = folder / "data";
    const auto trace = folder / "trace.jsonl";
    const std::string cmd = std::string(LB_SIM_BINARY) +
                            " --quiet --seconds 10 --clock 2026-12-23T14:37:05 --data-dir " +
                            data.string() + " --input " + script.string() + " --trace " +
                            trace.string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    // Paused at 3 s of game time, and game time stands while paused.
    ExpectAuthoredSeries(ReadJson(data / LocalNotificationClient::kFileName), "08");

    std::vector<std::string> kinds;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        const std::string kind = e["ev"];
        if (kind.rfind("notification_", 0) == 0) kinds.push_back(kind.substr(13));
    }
    const std::vector<std::string> series = {"cancel_all", "send", "send", "send"};
    std::vector<std::string> expected = {"channel_delete", "channel", "cancel_all"};
    for (int pauses = 0; pauses < 2; ++pauses) {
        expected.insert(expected.end(), series.begin(), series.end());
        if (pauses == 0) expected.push_back("cancel_all");  // the resume
    }
    expected.insert(expected.end(), series.begin(), series.end());  // the quit
    EXPECT_EQ(kinds, expected);
}
}  // namespace
}  // namespace longbar
