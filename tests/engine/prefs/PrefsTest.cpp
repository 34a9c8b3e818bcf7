/*
 * Checks that preference writes reach whichever store is in effect and leave trace events. The
 * fixture tests run against a store they bind themselves, while the last test binds none and
 * follows the current engine as engines nest and end.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace eng {
namespace {

class PrefsTest : public ::testing::Test {
  protected:
    PrefsTest() : engine_(EngineConfig{.logToStderr = false}) {
        Prefs::Bind(&store_);
        engine_.GetTrace().Capture(true);
    }
    // Runs before the members are destroyed, so the store is unbound while it and the engine still
    // exist.
    ~PrefsTest() override { Prefs::Bind(nullptr); }

    PrefsStore store_;
    Engine engine_;
};

TEST_F(PrefsTest, WritesGoToTheBoundStoreAndAreTraced) {
    Prefs::SetInt("GemAmount", 40);
    Prefs::SetFloat("CurrentPercent", 0.5f);
    Prefs::SetString("PCubes", "AQAAAAA=");
    EXPECT_EQ(store_.GetInt("GemAmount"), 40);
    EXPECT_EQ(Prefs::GetFloat("CurrentPercent"), 0.5f);
    EXPECT_EQ(Prefs::GetString("PCubes"), "AQAAAAA=");
    // Never written, so the caller's default of 1 comes back.
    EXPECT_EQ(Prefs::GetInt("Vibrate", 1), 1);

    const auto sets = engine_.GetTrace().Events("pref_set");
    // Stops the test here on a wrong count, since the lines below index entries 0 to 2.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]["key"], "GemAmount");
    EXPECT_EQ(sets[0]["kind"], "int");
    EXPECT_EQ(sets[0]["value"], 40);
    EXPECT_EQ(sets[1]["kind"], "float");
    // 0.5 is exact in binary, so float and double compare equal.
    EXPECT_EQ(sets[1]["value"], 0.5);
    EXPECT_EQ(sets[2]["kind"], "string");
    EXPECT_EQ(sets[2]["value"], "AQAAAAA=");
}

TEST_F(PrefsTest, DeleteAllIsTracedAndClearsTheStore) {
    Prefs::SetInt("CurrentLevel", 3);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    EXPECT_EQ(engine_.GetTrace().Events("pref_delete_all").size(), 1u);
}

// Each engine has its own in-memory store until one is bound, so a key one
// test engine writes is never seen by another; with no engine nothing is kept.
TEST(Prefs, EachEngineHasItsOwnUnboundStore) {
    ASSERT_EQ(Engine::CurrentOrNull(), nullptr);
    EXPECT_FALSE(Prefs::SetInt("x", 2));
    EXPECT_EQ(Prefs::GetInt("x", 7), 7);
    {
        Engine first(EngineConfig{.logToStderr = false});
        EXPECT_TRUE(Prefs::SetInt("x", 2));
        EXPECT_EQ(Prefs::GetInt("x"), 2);
        {
            Engine second(EngineConfig{.logToStderr = false});
            EXPECT_FALSE(Prefs::HasKey("x"));
            EXPECT_TRUE(Prefs::SetInt("x", 3));
        }
        // The inner engine's 3 went to its own store; once it ends, the first engine is current
        // again and still holds 2.
        EXPECT_EQ(Prefs::GetInt("x"), 2);
    }
    Engine third(EngineConfig{.logToStderr = false});
    EXPECT_FALSE(Prefs::HasKey("x"));
}

}  // namespace
}  // namespace eng
