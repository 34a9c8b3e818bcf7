// The start-up sequence of the remote value manager over a scripted client
// whose steps complete on threads of their own: what each outcome of the
// dependency check and the fetch leaves in the cache, how defaults are
// registered, and the queue the worker threads hand their steps to.

#include "services/remote/FirebaseManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "platform/Platform.h"
#include "services/remote/Difficulty_Remote.h"
#include "services/remote/RemoteInteger.h"
#include "tests/services/remote/RemoteTestSupport.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

using nlohmann::json;

std::shared_ptr<RemoteInteger> Integer(const char* key, int value) {
    auto asset = std::make_shared<RemoteInteger>();
    asset->remoteKey = key;
    asset->defaultValue = value;
    return asset;
}

// An asset with no default to register.
class NoDefault final : public RemoteDataAsset {
  public:
    std::string_view TypeName() const override { return "NoDefault"; }
    nlohmann::json DefaultValue() const override { return nullptr; }
    void UpdateRemoteData() override { ++updates; }
    int updates = 0;
};

struct Startup {
    Startup() {
        engine.GetTrace().Capture(true);
        Platform::SetRemoteConfig(&client);
    }
    ~Startup() {
        client.Join();
        Platform::SetRemoteConfig(nullptr);
    }
    // The manager with these assets, created as a scene creates it.
    FirebaseManager& Create(std::vector<std::shared_ptr<RemoteDataAsset>> assets) {
        eng::GameObject* object = engine.CreateDetached("FirebaseManager");
        FirebaseManager* manager = object->AddComponent<FirebaseManager>();
        for (auto& asset : assets) {
            manager->remoteDatas.emplace_back();
            manager->remoteDatas.back().SetAsset(std::move(asset));
        }
        engine.MakeLive(*object);
        return *manager;
    }
    // Lets every step started so far complete on its thread, then a frame
    // drains what they handed over.
    void Step() {
        client.Join();
        engine.Frame(1.0 / 60);
    }
    void Run() {
        for (int i = 0; i < 3; ++i) Step();
    }
    size_t Count(const char* kind) { return engine.GetTrace().Events(kind).size(); }

    eng::Engine engine{eng::test::QuietConfig()};
    test::ScriptedRemoteConfig client;
};

TEST(FirebaseManager, EachOutcomeOfTheStartupLeavesItsCache) {
    struct Case {
        const char* name;
        TaskStatus dependencies;
        TaskStatus fetch;
        bool initialized;
        int fetches;
        bool activated;
        int cached;  // the earlier run cached 5; the default is 3, the remote value 9
    };
    const std::vector<Case> cases = {
        {"the check throws: nothing more happens", TaskStatus::Faulted, TaskStatus::Completed,
         false, 0, false, 5},
        // The check's own status is not examined, only whether it threw.
        {"a cancelled check still goes on", TaskStatus::Canceled, TaskStatus::Completed, true, 1,
         true, 9},
        {"the fetch throws: the earlier cache stays", TaskStatus::Completed, TaskStatus::Faulted,
         true, 1, false, 5},
        {"a cancelled fetch refreshes from the defaults", TaskStatus::Completed,
         TaskStatus::Canceled, true, 1, false, 3},
        {"a completed fetch is activated and cached", TaskStatus::Completed, TaskStatus::Completed,
         true, 1, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Startup s;
        s.client.dependencies.status = c.dependencies;
        s.client.fetch.status = c.fetch;
        s.client.document = {{"Coins", 9}};
        eng::Prefs::SetInt("remote_Coins", 5);
        FirebaseManager& manager = s.Create({Integer("Coins", 3)});
        EXPECT_EQ(FirebaseManager::Instance.Get(), &manager);
        // Nothing is done on the creating frame's thread but the check.
        EXPECT_FALSE(FirebaseManager::IsInitialized());
        s.Run();
        EXPECT_EQ(FirebaseManager::IsInitialized(), c.initialized);
        EXPECT_EQ(s.client.fetches, c.fetches);
        if (c.fetches) {
            EXPECT_EQ(s.client.lastExpiration, 0);
        }
        EXPECT_EQ(s.Count("remote_activate"), c.activated ? 1u : 0u);
        EXPECT_EQ(s.Count("analytics_collection"), c.dependencies == TaskStatus::Faulted ? 0u : 1u);
        EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 0), c.cached);
        // Failures of the service are never said, let alone shown.
        EXPECT_EQ(eng::Log::Count(s.engine, eng::LogLevel::Error), 0);
        EXPECT_EQ(eng::Log::Count(s.engine, eng::LogLevel::Exception), 0);
        EXPECT_EQ(s.Count("log"), 0u);
    }
}

TEST(FirebaseManager, RegistersTheFirstDefaultOfAKeyAndSkipsEmptyEntries) {
    Startup s;
    s.client.fetch.status = TaskStatus::Canceled;
    auto first = Integer("Coins", 1);
    auto second = Integer("Coins", 2);
    auto none = std::make_shared<NoDefault>();
    none->remoteKey = "Nothing";
    auto difficulty = std::make_shared<Difficulty_Remote>();
    difficulty->remoteKey = "LevelDifficulty";
    difficulty->defaultValue = {{7, 1}};
    s.Create({nullptr, first, none, second, nullptr, difficulty});
    s.Run();
    const auto defaults = s.engine.GetTrace().Events("remote_defaults");
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0]["keys"], json({"Coins", "LevelDifficulty"}));
    // Both assets of the key are refreshed from the one value: the first's default.
    EXPECT_EQ(first->Value(), 1);
    EXPECT_EQ(second->Value(), 1);
    EXPECT_EQ(s.client.GetValue("LevelDifficulty").StringValue(),
              R"([{"LvlDifficulty":1,"LvlIndex":7}])");
    EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"),
              R"([{"LvlIndex":7,"LvlDifficulty":1}])");
    // An asset with no default is still refreshed; empty entries are not there to be.
    EXPECT_EQ(none->updates, 1);
}

TEST(FirebaseManager, StepsHandedOverAfterTheManagerIsGoneNeverRun) {
    Startup s;
    FirebaseManager& manager = s.Create({Integer("Coins", 3)});
    s.engine.Destroy(&manager.gameObject());
    s.engine.Frame(1.0 / 60);
    // The check completes now, onto a queue nobody drains any more.
    s.Run();
    EXPECT_FALSE(FirebaseManager::IsInitialized());
    EXPECT_EQ(s.client.fetches, 0);
    EXPECT_EQ(s.Count("remote_defaults"), 0u);
}

TEST(FirebaseManager, TheDrainRunsWhatIsEnqueuedMeanwhileAndEverythingFromOtherThreads) {
    Startup s;
    s.client.dependencies.status = TaskStatus::Faulted;
    FirebaseManager& manager = s.Create({});
    s.Step();
    std::vector<int> order;
    manager.EnqueueAction([&] {
        order.push_back(1);
        // An action that enqueues: it runs this frame, after the lock is let go.
        manager.EnqueueAction([&] { order.push_back(2); });
    });
    std::atomic<int> fromThreads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) manager.EnqueueAction([&] { ++fromThreads; });
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(manager.QueueHasElements());
    s.engine.Frame(1.0 / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(fromThreads, 400);
    EXPECT_FALSE(manager.QueueHasElements());
}

}  // namespace
}  // namespace longbar
