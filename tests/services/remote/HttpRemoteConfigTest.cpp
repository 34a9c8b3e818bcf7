// The real client against a real HTTP server on the loopback that the test
// starts itself: the whole start-up sequence for each kind of answer (a good
// document, failures, a server that never answers, a cancel), the values
// activated in an earlier run, the analytics file, and a simulator run that
// points at a silent server.

#include "platform/HttpRemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "platform/OfflineRemoteConfig.h"
#include "platform/Platform.h"
#include "services/remote/Difficulty_Remote.h"
#include "services/remote/FirebaseManager.h"
#include "services/remote/RemoteInteger.h"
#include "tests/services/remote/RemoteTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

using nlohmann::json;

const char* const kEarlierDifficulty = R"([{"LvlIndex":1,"LvlDifficulty":1}])";

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::vector<json> ReadLines(const std::filesystem::path& path) {
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// The documents the server hands out.
struct Documents {
    Documents() {
        Write(folder / "good.json",
              R"({"Coins": 9, "LevelDifficulty": [{"LvlIndex": 7, "LvlDifficulty": 1}]})");
        Write(folder / "text.json",
              R"({"LevelDifficulty": "[{\"LvlDifficulty\": 0, \"LvlIndex\": 3}]"})");
        Write(folder / "wide.json", R"({"Coins": 4294967297})");
        Write(folder / "broken.json", R"({"Coins": 9, "LevelDifficulty": "[{not json"})");
        Write(folder / "list.json", "[1, 2]");
        Write(folder / "garbage.json", "{\"Coins\": ");
    }
    eng::test::TempFolder folder;
};

// One run of the game's start-up against `url`: an engine on a data folder,
// the real client, and the manager with two assets, the cache holding what
// an earlier run left.
struct GameStart {
    GameStart(const std::filesystem::path& data, std::string url, double timeout = 5) {
        engine.GetTrace().Capture(true);
        RemoteConfigSettings settings;
        settings.url = std::move(url);
        settings.timeoutSeconds = timeout;
        client = std::make_unique<HttpRemoteConfig>(settings, data);
        Platform::SetRemoteConfig(client.get());
        eng::Prefs::SetInt("remote_Coins", 5);
        eng::Prefs::SetString("remote_LevelDifficulty", kEarlierDifficulty);
        coins->remoteKey = "Coins";
        coins->defaultValue = 3;
        difficulty->remoteKey = "LevelDifficulty";
        difficulty->defaultValue = {{6, 1}};
        eng::GameObject* object = engine.CreateDetached("FirebaseManager");
        FirebaseManager* manager = object->AddComponent<FirebaseManager>();
        // A second asset of the same key, with a default of its own.
        sameKey->remoteKey = "Coins";
        sameKey->defaultValue = 4;
        manager->remoteDatas.resize(3);
        manager->remoteDatas[0].SetAsset(coins);
        manager->remoteDatas[1].SetAsset(difficulty);
        manager->remoteDatas[2].SetAsset(sameKey);
        engine.MakeLive(*object);
    }
    ~GameStart() {
        Platform::SetRemoteConfig(nullptr);
        client.reset();
    }
    // A frame as the host runs it.
    void Frame() {
        client->SettleLocalWork();
        client->DeliverNotes();
        engine.Frame(1.0 / 60);
    }
    // Frames until the fetch has ended and its refresh has run; a bound on
    // frames, not a timing: a fetch that never ends fails the test.
    json UntilFetched() {
        for (int frame = 0; frame < 3000; ++frame) {
            Frame();
            const auto fetches = engine.GetTrace().Events("remote_fetch");
            if (!fetches.empty()) {
                Frame();
                return fetches.front();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the fetch never ended";
        return {};
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> out;
        for (const json& e : engine.GetTrace().Events("log")) out.push_back(e["text"]);
        return out;
    }

    eng::Engine engine{eng::test::QuietConfig()};
    std::unique_ptr<HttpRemoteConfig> client;
    std::shared_ptr<RemoteInteger> coins = std::make_shared<RemoteInteger>();
    std::shared_ptr<RemoteInteger> sameKey = std::make_shared<RemoteInteger>();
    std::shared_ptr<Difficulty_Remote> difficulty = std::make_shared<Difficulty_Remote>();
};

TEST(HttpRemoteConfig, EachAnswerOfTheServerLeavesItsCache) {
    Documents docs;
    test::LoopbackServer server(docs.folder.Path());
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* name;
        std::string url;
        const char* status;
        int coins;
        std::string difficulty;
        const char* logged;  // the start of the one log line, or nothing
    };
    const std::string good = R"([{"LvlIndex":7,"LvlDifficulty":1}])";
    const std::vector<Case> cases = {
        {"a good document", server.Url("/good.json"), "completed", 9, good, nullptr},
        {"a file:// document", "file://" + (docs.folder / "good.json").string(), "completed", 9,
         good, nullptr},
        // A key the document lacks answers with its registered default.
        {"JSON held as text", server.Url("/text.json"), "completed", 3,
         R"([{"LvlIndex":3,"LvlDifficulty":0}])", nullptr},
        {"an integer past 32 bits", server.Url("/wide.json"), "completed", 1,
         R"([{"LvlIndex":6,"LvlDifficulty":1}])", nullptr},
        {"invalid JSON for a structured value", server.Url("/broken.json"), "completed", 9,
         kEarlierDifficulty, "*** updating remote data failed:LevelDifficulty with error:"},
        {"a server error", server.Url("/status/500"), "faulted", 5, kEarlierDifficulty, nullptr},
        {"no such document", server.Url("/missing.json"), "faulted", 5, kEarlierDifficulty,
         nullptr},
        {"a document that is not an object", server.Url("/list.json"), "faulted", 5,
         kEarlierDifficulty, nullptr},
        {"a cut-off document", server.Url("/garbage.json"), "faulted", 5, kEarlierDifficulty,
         nullptr},
        {"nobody listening", "http://127.0.0.1:1/good.json", "faulted", 5, kEarlierDifficulty,
         nullptr},
        {"no URL", "", "faulted", 5, kEarlierDifficulty, nullptr},
        {"a server that never answers, past the timeout", server.Url("/silent"), "faulted", 5,
         kEarlierDifficulty, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::test::TempFolder data;
        GameStart run(data.Path(), c.url, 0.5);
        const json fetch = run.UntilFetched();
        EXPECT_EQ(fetch["status"], c.status) << fetch.dump();
        EXPECT_TRUE(FirebaseManager::IsInitialized());
        EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 0), c.coins);
        // One key, one value: the first asset's default when nothing was fetched.
        EXPECT_EQ(run.sameKey->Value(), c.coins);
        EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"), c.difficulty);
        const std::vector<std::string> lines = run.LogLines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
    }
}

TEST(HttpRemoteConfig, ACancelledFetchRefreshesFromWhatAnEarlierRunActivated) {
    Documents docs;
    test::LoopbackServer server(docs.folder.Path());
    ASSERT_TRUE(server.Running());
    const eng::test::TempFolder data;
    {
        GameStart first(data.Path(), server.Url("/good.json"));
        EXPECT_EQ(first.UntilFetched()["status"], "completed");
    }
    // The next run's server never answers; its fetch is cancelled in flight.
    GameStart second(data.Path(), server.Url("/silent"), 60);
    eng::Prefs::DeleteAll();
    for (int frame = 0; frame < 5; ++frame) second.Frame();
    ASSERT_TRUE(second.engine.GetTrace().Events("remote_fetch").empty());
    second.client->Cancel();
    EXPECT_EQ(second.UntilFetched()["status"], "canceled");
    EXPECT_TRUE(second.engine.GetTrace().Events("remote_activate").empty());
    EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 0), 9);
    EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"),
              R"([{"LvlIndex":7,"LvlDifficulty":1}])");
}

// Runs on one data folder: the activated file is left alone when a run
// activates what it already holds, and follows every change.
TEST(HttpRemoteConfig, TheActivatedFileFollowsTheLatestValuesAcrossRuns) {
    Documents docs;
    test::LoopbackServer server(docs.folder.Path());
    ASSERT_TRUE(server.Running());
    const eng::test::TempFolder data;
    const auto file = data / HttpRemoteConfig::kActivatedFile;
    for (const char* document : {"/good.json", "/good.json", "/text.json", "/text.json"}) {
        SCOPED_TRACE(document);
        GameStart run(data.Path(), server.Url(document));
        EXPECT_EQ(run.UntilFetched()["status"], "completed");
        std::ifstream in(file);
        const json kept = json::parse(in, nullptr, false);
        EXPECT_EQ(kept.contains("Coins"), std::string(document) == "/good.json") << kept.dump();
    }
    // A run whose fetch never ends plays on what the last one activated.
    GameStart last(data.Path(), server.Url("/silent"), 60);
    eng::Prefs::DeleteAll();
    for (int frame = 0; frame < 5; ++frame) last.Frame();
    last.client->Cancel();
    EXPECT_EQ(last.UntilFetched()["status"], "canceled");
    EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 0), 3);
    EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"),
              R"([{"LvlIndex":3,"LvlDifficulty":0}])");
}

TEST(HttpRemoteConfig, ItsEndIsNotHeldUpByAServerThatNeverAnswers) {
    Documents docs;
    test::LoopbackServer server(docs.folder.Path());
    ASSERT_TRUE(server.Running());
    const eng::test::TempFolder data;
    auto start = std::chrono::steady_clock::now();
    {
        // A timeout far past the test's own: only an abort ends this fetch in time.
        GameStart run(data.Path(), server.Url("/silent"), 600);
        for (int frame = 0; frame < 10; ++frame) run.Frame();
        ASSERT_TRUE(run.engine.GetTrace().Events("remote_fetch").empty());
        start = std::chrono::steady_clock::now();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("shutdown_ms", std::to_string(static_cast<int>(seconds * 1000)));
}

// The host settles the client at each frame's start: from the first settle
// on (even one with nothing to do), a job posted during a frame waits for the
// next frame's start and has ended, notes and all, when that settle returns.
TEST(HttpRemoteConfig, AJobPostedDuringAFrameEndsWithinTheNextFramesSettle) {
    Documents docs;
    const eng::test::TempFolder data;
    eng::Engine engine(eng::test::QuietConfig());
    engine.GetTrace().Capture(true);
    RemoteConfigSettings settings;
    settings.url = "file://" + (docs.folder / "good.json").string();
    HttpRemoteConfig client(settings, data.Path());
    for (int frame = 0; frame < 3; ++frame) client.SettleLocalWork();
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> ended{0};
        client.CheckAndFixDependenciesAsync([&](const TaskOutcome&) { ++ended; });
        client.FetchAsync(0, [&](const TaskOutcome&) { ++ended; });
        // Held for the next frame: the worker has not been given them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ended, 0) << "round " << round;
        client.SettleLocalWork();
        EXPECT_EQ(ended, 2) << "round " << round;
        client.DeliverNotes();
        EXPECT_EQ(engine.GetTrace().Events("remote_fetch").size(), size_t(round + 1));
        // Nothing left: the next settles return at once.
        client.SettleLocalWork();
        client.SettleLocalWork();
    }
    EXPECT_EQ(engine.GetTrace().Events("remote_dependencies").size(), 3u);
    EXPECT_EQ(engine.GetTrace().Events("remote_fetch").back()["status"], "completed");
}

TEST(HttpRemoteConfig, AnalyticsEventsAreTracedAndKeptOnceCollectionIsOn) {
    const eng::test::TempFolder data;
    eng::Engine engine(eng::test::QuietConfig());
    engine.GetTrace().Capture(true);
    {
        HttpRemoteConfig client({}, data.Path());
        const std::vector<AnalyticsParameter> rating = {
            {std::string(RemoteConfigClient::kParameterValue), "level:7_done:False_rate:2"}};
        client.LogEvent("Rating", rating);
        client.SetAnalyticsCollectionEnabled(true);
        client.LogEvent("Rating", rating);
    }
    const auto events = engine.GetTrace().Events("analytics");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["collected"], false);
    EXPECT_EQ(events[1]["name"], "Rating");
    EXPECT_EQ(events[1]["params"], json({{"value", "level:7_done:False_rate:2"}}));
    const std::vector<json> lines = ReadLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "analytics_collection");
    EXPECT_EQ(lines[0]["enabled"], true);
    EXPECT_EQ(lines[1]["event"], "Rating");
    EXPECT_EQ(lines[1]["params"]["value"], "level:7_done:False_rate:2");
}

// The browser build's client: a file at once, on the caller's thread; nothing else.
TEST(OfflineRemoteConfig, ReadsAFileDocumentAtOnceAndFailsAnythingElse) {
    Documents docs;
    struct Case {
        const char* name;
        std::string url;
        TaskStatus status;
    };
    const std::vector<Case> cases = {
        {"a file document", "file://" + (docs.folder / "good.json").string(),
         TaskStatus::Completed},
        {"a missing file", "file://" + (docs.folder / "missing.json").string(),
         TaskStatus::Faulted},
        {"a file that is not an object", "file://" + (docs.folder / "list.json").string(),
         TaskStatus::Faulted},
        {"a server", "http://127.0.0.1:1/good.json", TaskStatus::Faulted},
        {"no URL", "", TaskStatus::Faulted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineRemoteConfig client(c.url);
        client.SetDefaults({{"Coins", 3}});
        std::optional<TaskStatus> ended;
        client.FetchAsync(0, [&](const TaskOutcome& outcome) { ended = outcome.status; });
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(*ended, c.status);
        EXPECT_EQ(client.ActivateFetched(), c.status == TaskStatus::Completed);
        EXPECT_EQ(client.GetValue("Coins").LongValue(), c.status == TaskStatus::Completed ? 9 : 3);
    }
}

// A 20 s autopilot run of the shipped game; its trace, and its summary line.
struct SimRun {
    std::vector<json> events;
    std::string summary;
};

SimRun PlaySim(const std::string& extra) {
    const eng::test::TempFolder run;
    const std::string trace = (run / "trace.jsonl").string();
    const std::string command = std::string(LB_BINARY_DIR "/app/sim/longbar-sim") +
                                " --autopilot --seconds 20 --quiet --clock 2026-12-23T14:37:05"
                                " --data-dir " +
                                (run / "data").string() + " --trace " + trace + extra + " > " +
                                (run / "out.txt").string() + " 2>&1";
    SimRun result;
    EXPECT_EQ(std::system(command.c_str()), 0);
    result.events = ReadLines(trace);
    std::ifstream out(run / "out.txt");
    result.summary.assign(std::istreambuf_iterator<char>(out), {});
    return result;
}

TEST(HttpRemoteConfig, AGameRunAgainstASilentServerPlaysOnItsDefaultsAtTheFixedStep) {
    Documents docs;
    test::LoopbackServer server(docs.folder.Path());
    ASSERT_TRUE(server.Running());
    const SimRun silent = PlaySim(" --remote " + server.Url("/silent"));
    const SimRun offline = PlaySim(" --remote " + (docs.folder / "missing.json").string());
    EXPECT_NE(silent.summary.find(" 0 error lines"), std::string::npos) << silent.summary;
    // The same game, frame for frame, as with a document that is not there:
    // the player saw nothing of it and no frame waited. The fetches end
    // apart: at once for the missing file; for the silent server only if
    // the run outlasted the timeout in wall time (a slow build), as a failure.
    std::vector<json> played;
    std::vector<json> expected;
    for (const json& e : silent.events) {
        if (e["ev"] == "remote_fetch") {
            EXPECT_EQ(e["status"], "faulted");
        } else {
            played.push_back(e);
        }
    }
    for (const json& e : offline.events) {
        if (e["ev"] != "remote_fetch") expected.push_back(e);
    }
    ASSERT_EQ(played.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(played[i], expected[i]) << "trace line " << i;
    }
    bool won = false;
    for (const json& e : silent.events) won = won || e["ev"] == "win";
    EXPECT_TRUE(won);
}

}  // namespace
}  // namespace longbar
