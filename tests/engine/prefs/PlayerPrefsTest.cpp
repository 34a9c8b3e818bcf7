/*
 * Checks that the static PlayerPrefs calls reach whichever store is bound and leave events in the
 * engine's trace. The fixture binds its own store and captures the trace before each test body,
 * and unbinds afterwards. The last test runs without an engine or a bound store.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace eng {
namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    PlayerPrefsTest() : engine_(EngineConfig{.logToStderr = false}) {
        PlayerPrefs::Bind(&store_);
        engine_.GetTrace().Capture(true);
    }
    // PlayerPrefs holds a pointer to the fixture's store. The destructor body runs before the
    // members are destroyed, so the pointer is cleared while the store still exists.
    ~PlayerPrefsTest() override { PlayerPrefs::Bind(nullptr); }

    PrefsStore store_;
    Engine engine_;
};

TEST_F(PlayerPrefsTest, WritesGoToTheBoundStoreAndAreTraced) {
    PlayerPrefs::SetInt("GemAmount", 40);
    PlayerPrefs::SetFloat("CurrentPercent", 0.5f);
    PlayerPrefs::SetString("PCubes", "AQAAAAA=");
    EXPECT_EQ(store_.GetInt("GemAmount"), 40);
    EXPECT_EQ(PlayerPrefs::GetFloat("CurrentPercent"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("PCubes"), "AQAAAAA=");
    // Never written, so the default comes back. The count of three below also shows that reads
    // leave no pref_set event.
    EXPECT_EQ(PlayerPrefs::GetInt("Vibrate", 1), 1);

    const auto sets = engine_.GetTrace().Events("pref_set");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]["key"], "GemAmount");
    EXPECT_EQ(sets[0]["kind"], "int");
    EXPECT_EQ(sets[0]["value"], 40);
    EXPECT_EQ(sets[1]["kind"], "float");
    // 0.5 has an exact binary form, so the float compares equal to the double in the trace.
    EXPECT_EQ(sets[1]["value"], 0.5);
    EXPECT_EQ(sets[2]["kind"], "string");
    EXPECT_EQ(sets[2]["value"], "AQAAAAA=");
}

TEST_F(PlayerPrefsTest, DeleteAllIsTracedAndClearsTheStore) {
    PlayerPrefs::SetInt("CurrentLevel", 3);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));
    EXPECT_EQ(engine_.GetTrace().Events("pref_delete_all").size(), 1u);
}

// A plain TEST, so the fixture creates no engine; the assertion makes sure that none is left from
// elsewhere either.
TEST(PlayerPrefsWithoutEngine, WorksOnTheFallbackStore) {
    ASSERT_EQ(Engine::CurrentOrNull(), nullptr);
    PlayerPrefs::Bind(nullptr);
    EXPECT_TRUE(PlayerPrefs::SetInt("x", 2));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

}  // namespace
}  // namespace eng
