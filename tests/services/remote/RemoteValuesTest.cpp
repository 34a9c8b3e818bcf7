// The remote value assets on their own: what each caches from the client's
// value, what a read falls back to, the exact failure lines, and the
// difficulty lookup.

#include <gtest/gtest.h>

#include <climits>
#include <string>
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

// An engine with its own in-memory store and a scripted client whose current
// values the test sets.
struct Values {
    // Capture has to be on before a refresh runs, since Exceptions() finds only what the trace
    // recorded. Both members already exist here, because they are constructed before this body
    // runs.
    Values() {
        engine.GetTrace().Capture(true);
        Platform::SetRemoteConfig(&client);
    }
    // The destructor body runs before the members are destroyed, so the platform lets go of the
    // client's address while the client is still alive.
    ~Values() { Platform::SetRemoteConfig(nullptr); }
    // Storing and activating both happen on the calling thread, so an UpdateRemoteData() right
    // after this call needs no Join().
    void Remote(json values) { client.ActivateNow(std::move(values)); }
    // Picks the exception lines out of the captured "log" events, oldest first. An event without a
    // level counts as "" and is skipped, but one at level "exception" must carry a text.
    std::vector<std::string> Exceptions() {
        std::vector<std::string> out;
        for (const json& e : engine.GetTrace().Events("log")) {
            if (e.value("level", "") == "exception") out.push_back(e["text"]);
        }
        return out;
    }

    eng::Engine engine{eng::test::QuietConfig()};
    test::ScriptedRemoteConfig client;
};

TEST(RemoteInteger, CachesTheLow32BitsOfTheRemoteValue) {
    struct Case {
        const char* name;
        json remote;
        int cached;
    };
    // Whole numbers keep their low 32 bits, read as signed: 4294967297 is 2^32 + 1 and leaves 1,
    // 2147483648 sets only the sign bit and gives INT_MIN, and 18446744073709551615 has all bits
    // set and gives -1. Text that holds no number is cached as 0, not skipped.
    const std::vector<Case> cases = {
        {"2^32 + 1", 4294967297LL, 1},
        {"2^31 wraps negative", 2147483648LL, INT_MIN},
        {"-1 stays", -1, -1},
        {"-(2^32) - 2", -4294967298LL, -2},
        {"past int64 keeps the bits", 18446744073709551615ULL, -1},
        {"a fraction is truncated", 7.9, 7},
        {"text holding a number", "42", 42},
        {"text that is not a number", "many", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        RemoteInteger coins;
        coins.remoteKey = "Coins";
        coins.defaultValue = 3;
        v.Remote({{"Coins", c.remote}});
        coins.UpdateRemoteData();
        // The fallback 12345 is no case's expected value, so a missing entry cannot pass for a
        // cached 0.
        EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 12345), c.cached);
        // The default of 3 is likewise absent from the table, so this read shows that the cache
        // was used.
        EXPECT_EQ(coins.Value(), c.cached);
    }
}

TEST(RemoteInteger, ReadsItsDefaultUntilSomethingIsCached) {
    Values v;
    RemoteInteger coins;
    coins.remoteKey = "Coins";
    coins.defaultValue = 3;
    EXPECT_EQ(coins.Value(), 3);
    // SetValue writes the same "remote_" entry that a refresh fills, so the next read gives 8 and
    // no longer the default.
    coins.SetValue(8);
    EXPECT_EQ(eng::Prefs::GetInt("remote_Coins", 0), 8);
    EXPECT_EQ(coins.Value(), 8);
}

Difficulty_Remote MakeDifficulty(std::vector<DifficultyData> list) {
    Difficulty_Remote d;
    d.remoteKey = "LevelDifficulty";
    d.defaultValue = std::move(list);
    return d;
}

TEST(RemoteCustomData, RefreshCachesTheValueAsJsonTextInMemberOrder) {
    struct Case {
        const char* name;
        json remote;
        std::string cached;
    };
    const std::vector<Case> cases = {
        {"a JSON value", json::parse(R"([{"LvlIndex": 7, "LvlDifficulty": 1}])"),
         R"([{"LvlIndex":7,"LvlDifficulty":1}])"},
        // Members are matched by name and written back in their own order.
        {"JSON held as text",
         R"([{"LvlDifficulty": 0, "LvlIndex": 3}, {"LvlIndex": 9, "LvlDifficulty": 1}])",
         R"([{"LvlIndex":3,"LvlDifficulty":0},{"LvlIndex":9,"LvlDifficulty":1}])"},
        {"an empty list", json::array(), "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        Difficulty_Remote difficulty = MakeDifficulty({{6, 1}});
        v.Remote({{"LevelDifficulty", c.remote}});
        difficulty.UpdateRemoteData();
        EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"), c.cached);
        EXPECT_TRUE(v.Exceptions().empty());
    }
}

TEST(RemoteCustomData, ARefreshThatCannotBeReadLogsAndKeepsTheCache) {
    struct Case {
        const char* name;
        json remote;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{not json"},
        {"a member missing", R"([{"LvlIndex": 7}])"},
        {"a member of the wrong kind", R"([{"LvlIndex": "seven", "LvlDifficulty": 1}])"},
        {"not a list", R"({"LvlIndex": 7, "LvlDifficulty": 1})"},
        {"no remote value at all", nullptr},
    };
    // Differs from the default {6, 1}, so a failed refresh that wrote the default over the cache
    // would show.
    const std::string earlier = R"([{"LvlIndex":1,"LvlDifficulty":1}])";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        eng::Prefs::SetString("remote_LevelDifficulty", earlier);
        Difficulty_Remote difficulty = MakeDifficulty({{6, 1}});
        // For the null case the key is never given to the client, which tests an absent value and
        // not a stored JSON null.
        if (!c.remote.is_null()) v.Remote({{"LevelDifficulty", c.remote}});
        difficulty.UpdateRemoteData();
        EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"), earlier);
        const std::vector<std::string> lines = v.Exceptions();
        // Must stop the test when it fails, because lines[0] below needs an element.
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test that leaves
        // the error text after it open.
        EXPECT_EQ(lines[0].rfind("*** updating remote data failed:LevelDifficulty with error:", 0),
                  0u)
            << lines[0];
    }
}

TEST(RemoteCustomData, ReadsTheDefaultWithoutACacheAndWhenTheCacheIsDamaged) {
    Values v;
    Difficulty_Remote difficulty = MakeDifficulty({{6, 1}});
    // No entry: the default, and nothing parsed or logged.
    EXPECT_EQ(difficulty.Value(), (std::vector<DifficultyData>{{6, 1}}));
    EXPECT_TRUE(v.Exceptions().empty());

    difficulty.SetValue({{7, 0}, {8, 1}});
    EXPECT_EQ(eng::Prefs::GetString("remote_LevelDifficulty"),
              R"([{"LvlIndex":7,"LvlDifficulty":0},{"LvlIndex":8,"LvlDifficulty":1}])");
    EXPECT_EQ(difficulty.Value(), (std::vector<DifficultyData>{{7, 0}, {8, 1}}));

    // JSON cut short. The read gives the default again and logs once; the count of one below also
    // shows that the two good reads before it logged nothing.
    eng::Prefs::SetString("remote_LevelDifficulty", "[{");
    EXPECT_EQ(difficulty.Value(), (std::vector<DifficultyData>{{6, 1}}));
    const std::vector<std::string> lines = v.Exceptions();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("*** loading remote data failed:LevelDifficulty with error:", 0), 0u)
        << lines[0];
}

TEST(Difficulty_Remote, TheFirstAuthoredEntryDecidesAndTheCacheIsNotConsulted) {
    Values v;
    // Level 7 is listed twice with different difficulties, so the result tells which entry won.
    Difficulty_Remote difficulty = MakeDifficulty({{5, 0}, {7, 1}, {7, 0}});
    // A refreshed copy that says otherwise changes nothing.
    difficulty.SetValue({{7, 0}, {8, 1}});
    struct Case {
        int candidate;
        int returned;
        int offset;
    };
    // 7 stops at {7, 1} and returns 1 with offset 0. 8 is only in the cached list, so it gives 0
    // and 0 like the unlisted -1. 5 also returns 0, and only its offset of 1 tells it from a level
    // that is not listed.
    for (const Case& c : {Case{7, 1, 0}, Case{8, 0, 0}, Case{5, 0, 1}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.candidate);
        // Starts at a value no case expects, so the check also proves that the lookup writes the
        // offset when nothing matches.
        int offset = 99;
        EXPECT_EQ(difficulty.LevelOffset(c.candidate, offset), c.returned);
        EXPECT_EQ(offset, c.offset);
    }
}

}  // namespace
}  // namespace longbar
